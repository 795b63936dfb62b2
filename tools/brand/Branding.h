// Branding a launcher image: its application icon and version resource replaced, everything else kept.
#pragma once

#include <optional>
#include <string>

#include "Bytes.h"
#include "Ico.h"
#include "Pe.h"
#include "Resources.h"
#include "Result.h"
#include "VersionResource.h"

namespace brand {

struct BrandRequest {
    std::optional<IconFile> icon;
    std::optional<VersionNumber> version;
    std::optional<std::u16string> productName;
    std::optional<std::u16string> company;
    std::optional<std::u16string> description;
    std::optional<std::u16string> copyright;
    std::u16string originalFilename;  // the output's file name
};

// The text of string 202 that every build of the launcher carries in its
// string table (resources/strings.h), and the id of its JRE Not Found dialog.
constexpr char16_t kLauncherString202[] = u"Windows exception: %s (errno = %d).\n";
constexpr uint16_t kLauncherDialog = 201;

// Succeeds when the resources are those of one of our launchers: string 202
// with the launcher's text, and dialog 201.
Status CheckLauncherResources(const ResourceTree& tree);

// The group that Explorer shows for the file: the first RT_GROUP_ICON entry
// in the order Windows keeps them (for our launchers IDI_APP = 1). Its
// images are replaced by the icon's, in every language of the group; icon
// images no group uses any more are removed. Without a group, group 1 is
// added in US English.
void ReplaceApplicationIcon(ResourceTree& tree, const IconFile& icon);

// RT_VERSION 1 edited as the request says (in every language it has), or
// added in US English when the image has none.
Status ApplyVersion(ResourceTree& tree, const BrandRequest& request);

// The whole operation on the bytes of an input image: checks that it is an
// unsigned x86 or x64 launcher of ours, and gives the bytes of the branded copy.
Result<Bytes> BrandImage(ByteView input, const BrandRequest& request);

}  // namespace brand
