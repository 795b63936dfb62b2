// What the application's native library (Native.cpp) imports: it lies only
// in the same folder as that library.
extern "C" __declspec(dllexport) int AppNativeDependency() { return 42; }
