// The texts of the executable's string table (resources/strings.h), the
// words of every message the launcher shows.
#pragma once

#include <string>

namespace launcher {

// Where the texts come from: the executable's own string table
// (ExecutableTexts), the user interface that shows them, or a test's fake.
class Texts {
public:
    // The text of string-table entry `id`; empty for an unknown id.
    virtual std::string LoadText(int id) = 0;

protected:
    ~Texts() = default;
};

// This executable's texts: Windows reads them from its string-table
// resources, in the language the thread is set to; elsewhere they are the
// compiled-in copy (BuiltInText), where text 202 says what it is without
// naming Windows.
Texts& ExecutableTexts();

// The compiled-in copy of the string table, the same texts as the Windows
// executable's resources, for the systems without one; empty for an unknown
// id. (Windows builds leave it out: the copy would be dead weight there.)
std::string BuiltInText(int id);

}  // namespace launcher
