// The DLL entry function: all start-up work is static initialisation, so it only says yes.
// SPDX-License-Identifier: MIT
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE /*instance*/, DWORD /*reason*/, LPVOID /*reserved*/)
{
    return TRUE;
}
