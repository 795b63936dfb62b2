// The call of secondaryMain on a hand-over's thread.
#include "vm/SecondaryMain.h"

#include "vm/JavaVm.h"

namespace launcher {

void SecondaryMain::Call(void* self, const std::vector<std::string>& arguments) {
    const SecondaryMain& target = *static_cast<const SecondaryMain*>(self);
    JNIEnv* env = nullptr;
    if (target.vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) < 0) return;
    jclass mainClass = env->FindClass(target.mainClass.c_str());
    jmethodID secondaryMain =
        mainClass ? env->GetStaticMethodID(mainClass, "secondaryMain", "([Ljava/lang/String;)V") : nullptr;
    if (secondaryMain) {
        jobjectArray array = NewArgumentArray(env, Arguments{arguments, target.utf8}, target.encoding);
        if (array) env->CallStaticVoidMethod(mainClass, secondaryMain, array);
    }
    if (env->ExceptionOccurred()) env->ExceptionDescribe();
    target.vm->DetachCurrentThread();
}

}  // namespace launcher
