// The packages of a runtime's image (lib/modules), so that a jar's manifest
// asks the VM to open or export only packages the runtime has, as java -jar
// does.
#pragma once

#include <string>
#include <string_view>

#include "support/Os.h"
#include "support/RuntimeLayout.h"

namespace launcher {

// The names of an image's resources: every package of every module appears
// there as the folder of its classes ("java/lang"). An image that was not
// read (none, as in Java 8, or of a form this reader does not know) has
// every package.
class ImagePackages {
public:
    ImagePackages() = default;
    // `names`: the image's table of names, NUL-separated.
    explicit ImagePackages(std::string names);

    bool Known() const { return known_; }
    // Whether a package of that name ("com.apple.eawt") lies in the image.
    bool Has(std::string_view package) const;

private:
    bool known_ = false;
    std::string names_;
};

// The packages of the image `home`lib/modules (`home` ends in a separator).
ImagePackages ReadImagePackages(Os& os, const RuntimeLayout& layout, const std::string& home);

}  // namespace launcher
