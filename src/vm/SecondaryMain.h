// The application's secondaryMain(String[]), which a first instance calls
// with the arguments of each later start.
#pragma once

#include <jni.h>

#include <string>
#include <vector>

namespace launcher {

// Where the arguments go: taken once the VM is up, read only from then on.
struct SecondaryMain {
    JavaVM* vm = nullptr;
    // In slash form.
    std::string mainClass;
    // The arguments are UTF-8 (Windows), else in the native encoding that
    // `encoding` names (null: the runtime's default charset).
    bool utf8 = false;
    jstring encoding = nullptr;

    // Calls `mainClass.secondaryMain(arguments)` on the calling thread,
    // attached to the VM for the call; `self` is the SecondaryMain (the
    // shape of a hand-over receiver). A class without the method, or an
    // exception out of it, is printed and the application goes on. Nothing
    // happens when the VM refuses the thread (it is being destroyed).
    static void Call(void* self, const std::vector<std::string>& arguments);
};

}  // namespace launcher
