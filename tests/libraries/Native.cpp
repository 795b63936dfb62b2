// An application's native library, as System.loadLibrary loads it from a
// "System Path" folder: it imports a library that lies beside it.
extern "C" __declspec(dllimport) int AppNativeDependency();

extern "C" __declspec(dllexport) int AppNative() { return AppNativeDependency(); }
