// Stand-in skin library: exports the attach function and leaves the windows as they are.
#include <windows.h>

extern "C" __declspec(dllexport) int __stdcall SkinH_Attach() { return 0; }
