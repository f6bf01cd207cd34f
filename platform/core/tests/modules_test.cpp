// Module handles: the program's own and the libraries the layer provides.
#include "platform/core/errors.h"
#include "platform/core/modules.h"

#include <gtest/gtest.h>

namespace {

TEST(Modules, LibrariesOfTheLayerLoadByFileNameAndCountTheirReferences)
{
    // Registering makes the name known without loading it, and repeating it in another case yields
    // the same handle.
    HMODULE made = platform::register_module(u"resources.dll");
    EXPECT_EQ(platform::register_module(u"RESOURCES.DLL"), made);
    EXPECT_EQ(GetModuleHandleW(u"resources.dll"), nullptr) << "not loaded yet";
    // Three loads take three references, so the loop below can free three times and the fourth
    // free fails. The GetModuleHandleW call in between adds none, or that fourth free would
    // succeed.
    for (LPCWSTR name : { u"resources.dll", u"\\Windows\\Resources.DLL", u"/windows/resources.dll" })
        EXPECT_EQ(LoadLibraryExW(name, nullptr, LOAD_LIBRARY_AS_DATAFILE), made) << "a name in any folder, any case";
    EXPECT_EQ(GetModuleHandleW(u"resources.dll"), made);
    EXPECT_EQ(platform::module_name(made), u"resources.dll");
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(FreeLibrary(made));
    EXPECT_FALSE(FreeLibrary(made)) << "every reference was given back";
    EXPECT_EQ(GetModuleHandleW(u"resources.dll"), nullptr);

    EXPECT_EQ(LoadLibraryW(u"missing.dll"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    EXPECT_EQ(LoadLibraryW(u""), nullptr);
    // A null name means the program itself, which has a handle without any registration here and
    // an empty module name.
    EXPECT_NE(GetModuleHandleW(nullptr), nullptr);
    EXPECT_NE(GetModuleHandleW(nullptr), made);
    EXPECT_EQ(platform::module_name(GetModuleHandleW(nullptr)), u"");
}


int answer() { return 42; }

TEST(Modules, ExportsAreFoundByNameWhileTheLibraryIsLoadedAndGoWithIt)
{
    HMODULE m = platform::register_module(u"exports-test.dll");
    // FARPROC is only a carrier type: the pointer must be cast back to int (*)() before the call,
    // as done below.
    platform::register_module_export(m, "Answer", reinterpret_cast<FARPROC>(answer));
    HMODULE loaded = LoadLibraryW(u"\\Windows\\System32\\exports-test.dll");
    ASSERT_EQ(loaded, m) << "a folder in the name does not matter";
    FARPROC f = GetProcAddress(loaded, "Answer");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(reinterpret_cast<int (*)()>(f)(), 42);
    SetLastError(0);
    EXPECT_EQ(GetProcAddress(loaded, "Question"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
    // Unregistered while still loaded, with no FreeLibrary first. The old handle value then finds
    // no exports, and loading the name fails with the same error as a name that was never
    // registered.
    platform::unregister_module(u"exports-test.dll");
    EXPECT_EQ(GetProcAddress(loaded, "Answer"), nullptr) << "an uninstalled library exports nothing";
    SetLastError(0);
    EXPECT_EQ(LoadLibraryW(u"exports-test.dll"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
}

}
