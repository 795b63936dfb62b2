// Tests of the jar reader: the ZIP directory, the inflater (held against
// zlib's deflater), the manifest and the options it asks for.
#include "support/Zip.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/FakeOs.h"
#include "fakes/Zips.h"
#include "vm/JarManifest.h"

namespace launcher {
namespace {

std::string Noise(size_t size, uint32_t seed) {
    std::string text;
    for (size_t i = 0; i < size; ++i) {
        seed = seed * 1103515245u + 12345u;
        // Words from a small alphabet, so that there is something to match.
        text += static_cast<char>((seed >> 16) % 7 == 0 ? ' ' : 'a' + (seed >> 20) % 12);
    }
    return text;
}

TEST(Inflate, GivesBackWhatZlibDeflated) {
    struct Case {
        const char* name;
        std::string data;
        int level, strategy;
    };
    const Case cases[] = {
        {"stored blocks", Noise(70000, 1), 0, Z_DEFAULT_STRATEGY},
        {"fixed codes", Noise(5000, 2), 6, Z_FIXED},
        {"dynamic codes", Noise(100000, 3), 9, Z_DEFAULT_STRATEGY},
        {"long runs", std::string(40000, 'x') + "y" + std::string(300, 'x'), 9, Z_DEFAULT_STRATEGY},
        {"literals only", Noise(3000, 4), 9, Z_HUFFMAN_ONLY},
        {"empty", "", 9, Z_DEFAULT_STRATEGY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZipEntry entry;
        entry.method = 8;
        const std::string packed = Deflate(c.data, c.level, c.strategy);
        entry.compressedSize = static_cast<uint32_t>(packed.size());
        entry.size = static_cast<uint32_t>(c.data.size());
        std::string out;
        EXPECT_TRUE(UnpackZipEntry(entry, packed, 1 << 20, out));
        EXPECT_EQ(out, c.data);
    }
}

TEST(Inflate, DamagedOrOversizedDataIsRefused) {
    const std::string data = Noise(20000, 5);
    const std::string packed = Deflate(data, 9);
    struct Case {
        const char* name;
        std::string packed;
        uint32_t size;
        size_t limit;
        bool mayDecode;  // a flipped bit may still decode to something
    };
    std::string flipped = packed;
    flipped[packed.size() / 2] = static_cast<char>(flipped[packed.size() / 2] ^ 0x5A);
    const Case cases[] = {
        {"truncated", packed.substr(0, packed.size() / 2), static_cast<uint32_t>(data.size()), 1 << 20, false},
        {"bits flipped", flipped, static_cast<uint32_t>(data.size()), 1 << 20, true},
        {"larger than its record says", packed, static_cast<uint32_t>(data.size() - 1), 1 << 20, false},
        {"larger than the limit", packed, static_cast<uint32_t>(data.size()), 1000, false},
        {"reserved block type", std::string("\x07\x00\x00", 3), 10, 1 << 20, false},
        {"garbage", std::string(64, '\xff'), 100, 1 << 20, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZipEntry entry;
        entry.method = 8;
        entry.compressedSize = static_cast<uint32_t>(c.packed.size());
        entry.size = c.size;
        std::string out;
        const bool decoded = UnpackZipEntry(entry, c.packed, c.limit, out);
        if (!c.mayDecode) {
            EXPECT_FALSE(decoded);
        }
        // What does decode is never the data, and never more than the record
        // and the limit allow.
        if (decoded) {
            EXPECT_NE(out, data);
            EXPECT_LE(out.size(), c.size);
        }
    }
}

const std::string kManifest =
    "Manifest-Version: 1.0\r\n"
    "Main-Class: org.example.Editor \r\n"
    "add-opens: java.base/java.lang java.desktop/sun.awt\r\n"
    "Add-Exports: java.base/sun.nio.ch\r\n"
    "Enable-Native-Access: ALL-UNNAMED\r\n"
    "splashscreen-image: images/splash.png  \r\n"
    "Implementation-Title: a title that goes on and on until the line is full and it wr\r\n"
    " aps onto the next\r\n"
    "\r\n"
    "Name: org/example/\r\n"
    "Main-Class: not.This\r\n";

TEST(JarManifest, MainSectionAttributes) {
    const JarManifest manifest = ParseManifest(kManifest);
    EXPECT_EQ(manifest.mainClass, "org.example.Editor");
    EXPECT_EQ(manifest.splashImage, "images/splash.png");
    EXPECT_EQ(manifest.addOpens, (std::vector<std::string>{"java.base/java.lang", "java.desktop/sun.awt"}));
    EXPECT_EQ(ManifestOptions(manifest),
              (std::vector<std::string>{"--add-opens=java.base/java.lang=ALL-UNNAMED",
                                        "--add-opens=java.desktop/sun.awt=ALL-UNNAMED",
                                        "--add-exports=java.base/sun.nio.ch=ALL-UNNAMED",
                                        "--enable-native-access=ALL-UNNAMED"}));
    // Pairs of modules the runtime lacks are passed over, as java -jar does.
    std::vector<std::string> passedOver;
    EXPECT_EQ(ManifestOptions(manifest, 17, ParseRelease("MODULES=\"java.base java.logging\"\n"), ImagePackages(),
                              &passedOver),
              (std::vector<std::string>{"--add-opens=java.base/java.lang=ALL-UNNAMED",
                                        "--add-exports=java.base/sun.nio.ch=ALL-UNNAMED"}));
    EXPECT_EQ(passedOver, (std::vector<std::string>{
                              "java.desktop/sun.awt passed over, the runtime has no such module",
                              "Enable-Native-Access: ALL-UNNAMED passed over, the runtime takes it from a manifest "
                              "from Java 22 on"}));
    // A value continued on the next line is one value; LF-only line ends.
    EXPECT_EQ(ParseManifest("Main-Cl\n ass: x\nMain-Class: a.\n B\n").mainClass, "a.B");
    EXPECT_EQ(ParseManifest("Manifest-Version: 1.0\n").mainClass, "");
}

// An image's header and tables as lib/modules lays them out: the hash
// table (its redirections and offsets), the locations, then the names.
std::string ModulesImage(const std::string& names, uint32_t magic = 0xCAFEDADA) {
    const auto word = [](uint32_t value) {
        std::string bytes;
        for (int i = 0; i < 4; ++i) bytes += static_cast<char>(value >> (8 * i) & 0xFF);
        return bytes;
    };
    const uint32_t entries = 2, locations = 12;
    return word(magic) + word(0x10000) + word(0) + word(entries) + word(entries) + word(locations) +
           word(static_cast<uint32_t>(names.size())) + std::string(entries * 8 + locations, 'x') + names +
           std::string(100, 'r');
}

TEST(JarManifest, OnlyWhatTheRuntimeTakes) {
    static const char kNames[] = "\0java/lang\0java.base\0sun/awt/X11\0java.desktop\0";
    const std::string names(kNames, sizeof kNames - 1);
    FakeOs os;
    os.files["/jdk/lib/modules"] = ModulesImage(names);
    os.files["/old/lib/modules"] = ModulesImage(names, 0xDADAFECA);
    os.files["/odd/lib/modules"] = ModulesImage(std::string("\0a/b\0", 6));
    const ImagePackages image = ReadImagePackages(os, PosixLayout(), "/jdk/");
    ASSERT_TRUE(image.Known());
    EXPECT_TRUE(image.Has("sun.awt.X11"));
    EXPECT_FALSE(image.Has("com.apple.eawt"));
    EXPECT_FALSE(image.Has("sun.awt"));  // a part of a name is none
    // An image that does not read as one has every package.
    for (const char* home : {"/none/", "/old/", "/odd/"}) {
        EXPECT_FALSE(ReadImagePackages(os, PosixLayout(), home).Known()) << home;
        EXPECT_TRUE(ReadImagePackages(os, PosixLayout(), home).Has("com.apple.eawt")) << home;
    }
    os.files["/cut/lib/modules"] = ModulesImage(names).substr(0, 60);
    EXPECT_FALSE(ReadImagePackages(os, PosixLayout(), "/cut/").Known());

    struct Case {
        const char* name;
        const char* manifest;
        int feature;
        std::vector<std::string> options;
        std::vector<std::string> passedOver;
    };
    const Case cases[] = {
        {"a package of another platform", "Add-Opens: java.desktop/sun.awt.X11 java.desktop/com.apple.eawt\n", 17,
         {"--add-opens=java.desktop/sun.awt.X11=ALL-UNNAMED"},
         {"java.desktop/com.apple.eawt passed over, the runtime has no such package"}},
        {"Java 8 has no modules", "Add-Exports: java.base/java.lang\nEnable-Native-Access: ALL-UNNAMED\n", 8, {},
         {"java.base/java.lang passed over, the runtime has no modules",
          "Enable-Native-Access: ALL-UNNAMED passed over, the runtime takes it from a manifest from Java 22 on"}},
        {"texts that are no pair", "Add-Opens: java.base java.base/ /java.lang java.base/java.lang=x a/b/c a/b,c\n",
         0, {},
         {"java.base passed over, it is no module/package pair", "java.base/ passed over, it is no module/package pair",
          "/java.lang passed over, it is no module/package pair",
          "java.base/java.lang=x passed over, it is no module/package pair",
          "a/b/c passed over, it is no module/package pair", "a/b,c passed over, it is no module/package pair"}},
        {"native access from 22 on", "Enable-Native-Access: ALL-UNNAMED\n", 22,
         {"--enable-native-access=ALL-UNNAMED"}, {}},
        {"a runtime of unknown version takes it", "Enable-Native-Access: ALL-UNNAMED\n", 0,
         {"--enable-native-access=ALL-UNNAMED"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> passedOver;
        EXPECT_EQ(ManifestOptions(ParseManifest(c.manifest), c.feature, ReleaseFile(), image, &passedOver), c.options);
        EXPECT_EQ(passedOver, c.passedOver);
    }
}

TEST(JarManifest, ReadFromTheJar) {
    const std::string filler = Noise(90000, 9);  // pushes the directory out of the last 64 KiB
    struct Case {
        const char* name;
        std::string bytes;
        std::string mainClass;  // empty: no manifest read
    };
    const Case cases[] = {
        {"stored", Archive({{"META-INF/MANIFEST.MF", kManifest, 0}, {"a/B.class", "\xca\xfe", 0}}),
         "org.example.Editor"},
        {"deflated, after other entries",
         Archive({{"META-INF/", "", 0}, {"a/B.class", filler, 8}, {"META-INF/MANIFEST.MF", kManifest, 8}}),
         "org.example.Editor"},
        {"with a comment after the directory",
         Archive({{"META-INF/MANIFEST.MF", kManifest, 8}}, std::string(1000, 'c')), "org.example.Editor"},
        {"a directory before the last 64 KiB",
         Archive([&] {
             std::vector<Member> many{{"META-INF/MANIFEST.MF", kManifest, 8}};
             for (int i = 0; i < 1500; ++i) many.push_back({"org/example/generated/Class" + std::to_string(i) + ".class", "x", 0});
             return many;
         }()),
         "org.example.Editor"},
        {"no manifest", Archive({{"a/B.class", "\xca\xfe", 0}}), ""},
        {"a name that differs in case", Archive({{"meta-inf/manifest.mf", kManifest, 0}}), ""},
        {"not an archive", "just text, no directory at all", ""},
        {"truncated archive", Archive({{"META-INF/MANIFEST.MF", kManifest, 8}}).substr(0, 60), ""},
        {"empty file", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeOs os;
        os.files["/opt/app/app.jar"] = c.bytes;
        JarManifest manifest;
        EXPECT_EQ(ReadJarManifest(os, "/opt/app/app.jar", manifest), !c.mainClass.empty());
        EXPECT_EQ(manifest.mainClass, c.mainClass);
    }
    FakeOs none;
    JarManifest manifest;
    EXPECT_FALSE(ReadJarManifest(none, "/opt/app/missing.jar", manifest));
}

}  // namespace
}  // namespace launcher
