// The string table of a system whose executables have none: the texts are
// compiled in. Only code for such systems here.
#include "support/Texts.h"

#include "resources/strings.h"

namespace launcher {

std::string BuiltInText(int id) {
    switch (id) {
    case 202: return TEXT_202;
    case 203: return TEXT_203;
    case 204: return TEXT_204;
    case 205: return TEXT_205;
    case 206: return TEXT_206;
    case 207: return TEXT_207;
    case 208: return TEXT_208;
    case 209: return TEXT_209;
    case 210: return TEXT_210;
    case 211: return TEXT_211;
    case 212: return TEXT_212;
    case 213: return TEXT_213;
    case 214: return TEXT_214;
    case 215: return TEXT_215;
    case 216: return TEXT_216;
    case 217: return TEXT_217;
    case 218: return TEXT_218;
    case 219: return TEXT_219;
    case 220: return TEXT_220;
    case 221: return TEXT_221;
    case 222: return TEXT_222;
    case 223: return TEXT_223;
    case 224: return TEXT_224;
    case 225: return TEXT_225;
    case 226: return TEXT_226;
    case 230: return TEXT_230;
    case 231: return TEXT_231;
    case 232: return TEXT_232;
    case 233: return TEXT_233;
    case 234: return TEXT_234;
    case 235: return TEXT_235;
    case 236: return TEXT_236;
    case 237: return TEXT_237;
    case 238: return TEXT_238;
    case 239: return TEXT_239;
    case 240: return TEXT_240;
    case 241: return TEXT_241;
    default: return std::string();
    }
}

namespace {

class CompiledTexts : public Texts {
public:
    // Here there are no "Windows exceptions": text 202 says what it is.
    std::string LoadText(int id) override { return id == IDS_WINDOWS_EXCEPTION ? TEXT_202_POSIX : BuiltInText(id); }
};

CompiledTexts gTexts;

}  // namespace

Texts& ExecutableTexts() { return gTexts; }

}  // namespace launcher
