// The launcher's user-visible texts: the string table of the Windows
// executable (launcher.rc) and the compiled-in table of the other builds are
// both made from these definitions, so the texts cannot drift apart.
// \n is one line feed; two spaces in a row are part of a text.
#pragma once

#define IDS_WINDOWS_EXCEPTION 202
#define IDS_JNI_EXCEPTION 203
#define IDS_COM_ERROR 204
#define IDS_JNI_EXCEPTION_UNUSED 205
#define IDS_JRE_NOT_FOUND_SERVER 206
#define IDS_JRE_NOT_FOUND 207
#define IDS_NO_MODULE_PATH 208
#define IDS_NO_CLASS_PATH 209
#define IDS_NO_MAIN_CLASS 210
#define IDS_MAIN_CLASS_NOT_LOADED 211
#define IDS_NO_CREATE_JAVA_VM 212
#define IDS_VM_NOT_CREATED 213
#define IDS_BROWSE_TITLE 214
#define IDS_MAIN_CLASS_NOT_FOUND 215
#define IDS_NO_MAIN_METHOD 216
#define IDS_LATEST_VERSION 217
#define IDS_MAXIMUM_VERSION 218
#define IDS_MINIMUM_VERSION 219
#define IDS_EXACT_VERSION 220
#define IDS_VERSION_RANGE 221
#define IDS_VM_LIBRARY_NOT_LOADED 222
#define IDS_NOT_INITIALIZED 223
#define IDS_MODULE_NOT_INITIALIZED 224

#define TEXT_202 "Windows exception: %s (errno = %d).\n"
#define TEXT_203 "JNI exception: %s.\n"
#define TEXT_204 "COM error: %s (errno = %d).\n"
#define TEXT_205 "JNI exception: %s.\n"
#define TEXT_206 "The Java Runtime Environment (JRE) was not found. Please  download and install a JRE with a server JVM (%s) from:"
#define TEXT_207 "The Java Runtime Environment (JRE) was not found. Please  download and install a JRE (%s) from:"
#define TEXT_208 "failed to get the module path"
#define TEXT_209 "Java Class Path was not specified in INI file."
#define TEXT_210 "Main class was not specified in INI file."
#define TEXT_211 "Failed to load Main Class: %s.\n"
#define TEXT_212 "cannot find CreateJavaVM JNI"
#define TEXT_213 "failed to create the Java VM"
#define TEXT_214 "Browse for JRE folder"
#define TEXT_215 "Could not find the main class %s.\n"
#define TEXT_216 "No main method found in specified class.\n"
#define TEXT_217 "latest version"
#define TEXT_218 "maximum version %s"
#define TEXT_219 "minimum version %s"
#define TEXT_220 "version %s is required"
#define TEXT_221 "version between %s and %s"
#define TEXT_222 "Failed to load Java VM library: %s (errno = %d).\n"
#define TEXT_223 "failed to initialize"
#define TEXT_224 "failed to initialize module"

// Added to the not-found text when the only runtimes found were built for
// another processor: %s the runtimes' architecture, %s the launcher's, %s the
// build of the launcher to use.
#define IDS_OTHER_ARCHITECTURE 225
#define TEXT_225 "Java runtimes were found, but only for %s, and this launcher is built for %s: use the launcher built for %s."

// A path that a Java runtime cannot be given (its options and the name of its
// library are read in the system's code page): %s the path.
#define IDS_PATH_NOT_CARRIED 226
#define TEXT_226 "Java cannot be given the path %s: its name has characters outside the system's code page, and it has no short (8.3) name. Move it to a folder whose name has none of them, or turn on 8.3 names for its drive (fsutil 8dot3name) and create the folder again."

// The line after message 210 when the settings file does not exist: %s the
// file the launcher looked for.
#define IDS_NO_SETTINGS_FILE 230
#define TEXT_230 "Settings file not found: %s"

// Added after the Java VM's own words when a 32-bit runtime could not reserve
// its heap.
#define IDS_HEAP_32_BIT 231
#define TEXT_231 "A 32-bit Java runtime can reserve a heap of little more than 1 GB: lower -Xmx (and -Xms) in the setting \"Virtual Machine Parameters\", or use a 64-bit runtime."

// Systems whose loader explains its failures in words rather than numbers
// (POSIX): the library that did not load or lacks an entry point, then why.
#define IDS_VM_LIBRARY_NOT_LOADED_BECAUSE 232
#define TEXT_232 "Failed to load Java VM library: %s (%s).\n"
#define IDS_SYSTEM_ERROR_BECAUSE 233
#define TEXT_233 "System error: %s (%s).\n"

// "Main Module" names a module that neither the module path nor the runtime
// holds: %s the module. The Java VM's own words follow.
#define IDS_MODULE_NOT_FOUND 234
#define TEXT_234 "Could not find the main module %s: it is neither on the module path nor in the Java runtime.\n"
// "Main Module" names a module without a main class of its own: %s the module.
#define IDS_MODULE_WITHOUT_MAIN_CLASS 235
#define TEXT_235 "The module %s does not name a main class: give it in \"Main Module\" as module/class.\n"
// Text 202 on systems other than Windows.
#define TEXT_202_POSIX "System error: %s (errno = %d).\n"

// Added after text 222 when the JVM library is not a Windows DLL of the
// launcher's processor (error 193): %s the launcher's architecture, %s the
// library's, %s the build of the launcher to use; or, for a file that is no
// Windows DLL at all, %s the launcher's architecture.
#define IDS_LIBRARY_OTHER_ARCHITECTURE 236
#define TEXT_236 "This launcher is built for %s, this library for %s: use the launcher built for %s."
#define IDS_LIBRARY_NOT_WINDOWS 237
#define TEXT_237 "This launcher loads only Windows DLLs built for %s, and this file is none: the runtime is not one for Windows, or the file is damaged."

// The line after the message when the settings file exists but is not what
// the launcher could read: %s the file, %s the system's reason; or %s the
// file, %d the line's number, %s the line, which opens a section but does
// not close it.
#define IDS_SETTINGS_UNREADABLE 238
#define TEXT_238 "Settings file cannot be read: %s (%s)"
#define IDS_SETTINGS_SECTION_UNCLOSED 239
#define TEXT_239 "Settings file %s, line %d: \"%s\" looks like a section, but its ']' is missing."

// The Java VM died of a fatal error after it started: with the file of its
// report (240), or when no report is to be found (241).
#define IDS_VM_CRASHED_REPORT 240
#define TEXT_240 "The application stopped unexpectedly: its Java VM met a fatal error. The VM's report is in %s"
#define IDS_VM_CRASHED 241
#define TEXT_241 "The application stopped unexpectedly: its Java VM met a fatal error."

// The address of the Java download site: the text and target of the link in
// the JRE Not Found dialog, and the line after the not-found text elsewhere.
#define DOWNLOAD_ADDRESS "https://adoptium.net/"
