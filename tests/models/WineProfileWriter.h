// A model of Wine's WritePrivateProfileStringA, for the tests: the launcher
// itself edits settings files in place (EditProfile), as Windows does.
#pragma once

#include <string>

namespace launcher {

// The bytes of the file `contents` after `key` in `section` has been set to
// `value`, as WritePrivateProfileStringA leaves it under Wine: unchanged when
// the key already holds that value; otherwise the whole file written again in
// a normal form (CR LF line ends, no blank lines), the existing key replaced
// where it stands, a missing key added at the end of its section, a missing
// section added at the end. An empty `contents` stands for a missing file.
// tests/e2e/profile holds this model against Wine.
std::string ProfileWithValue(const std::string& contents, const std::string& section, const std::string& key,
                             const std::string& value);

}  // namespace launcher
