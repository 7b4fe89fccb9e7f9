/*
 * Registers two small hand-made modules and checks lookup, loading and string copying against
 * them. A resource is found by module, type and id, and the handle from FindResourceW is then
 * valid only with the module it came from. Addresses are compared as well as contents, to show
 * that callers see the registered data itself.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/api/resources.h"

namespace {

alignas(4) const char16_t titleText[] = u"Quiltpage";
alignas(4) const char16_t emptyText[] = u"";
const BYTE blob[] = {1, 2, 3, 4, 5};

// Each row is type, id, data and size in bytes; QUILTPAGE takes (9 + 1) * 2 = 20. The rows are
// deliberately out of type and id order, so lookup cannot depend on sorting.
const ResourceEntry entries[] = {
    {6, 3, reinterpret_cast<const BYTE*>(u"QUILTPAGE"), 20},
    {10, 102, blob, sizeof blob},
    {6, 1, reinterpret_cast<const BYTE*>(titleText), sizeof titleText},
    {6, 2, reinterpret_cast<const BYTE*>(emptyText), sizeof emptyText},
    {5, 1, blob, 3},
};
const ResourceModuleData moduleData{entries, std::size(entries)};

const BYTE otherBlob[] = {9};
// Same type and id as blob in the first module, so only the module handle can tell them apart.
const ResourceEntry otherEntries[] = {{10, 102, otherBlob, 1}};
const ResourceModuleData otherData{otherEntries, std::size(otherEntries)};

class ResourceModulesTest : public ::testing::Test {
protected:
    HINSTANCE module = RegisterResourceModule(moduleData);
    HINSTANCE other = RegisterResourceModule(otherData);
};

}  // namespace

TEST_F(ResourceModulesTest, RegisteringTwiceGivesTheSameInstance) {
    ASSERT_NE(module, nullptr);
    EXPECT_NE(module, other);
    // The fixture has already registered this data, so this is a repeat call and must not create a
    // second module.
    EXPECT_EQ(RegisterResourceModule(moduleData), module);
}

TEST_F(ResourceModulesTest, FindsByTypeAndIdInItsOwnModule) {
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(102), RT_RCDATA);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(SizeofResource(module, found), sizeof blob);
    EXPECT_EQ(LockResource(LoadResource(module, found)), static_cast<const void*>(blob));

    HRSRC otherFound = FindResourceW(other, MAKEINTRESOURCEW(102), RT_RCDATA);
    ASSERT_NE(otherFound, nullptr);
    EXPECT_EQ(LockResource(LoadResource(other, otherFound)), static_cast<const void*>(otherBlob));
    // A handle of one module is not a resource of another.
    EXPECT_EQ(LoadResource(other, found), nullptr);
    EXPECT_EQ(SizeofResource(other, found), 0u);
}

TEST_F(ResourceModulesTest, MissingResourcesAreNotFound) {
    EXPECT_EQ(FindResourceW(module, MAKEINTRESOURCEW(102), RT_MENU), nullptr);
    EXPECT_EQ(FindResourceW(module, MAKEINTRESOURCEW(103), RT_RCDATA), nullptr);
    // Resources here have numeric ids only, so a lookup by name finds nothing.
    EXPECT_EQ(FindResourceW(module, u"NAMED", RT_RCDATA), nullptr);
    EXPECT_EQ(FindResourceW(reinterpret_cast<HINSTANCE>(0x7770), MAKEINTRESOURCEW(102), RT_RCDATA), nullptr);
    EXPECT_EQ(LoadResource(module, nullptr), nullptr);
    // A pointer into the module's own data is still not a handle, so LoadResource must recognise
    // real entries.
    EXPECT_EQ(LoadResource(module, reinterpret_cast<HRSRC>(const_cast<BYTE*>(blob))), nullptr);
}

TEST_F(ResourceModulesTest, LoadStringCopiesTerminatesAndCuts) {
    struct Case {
        UINT id;
        int bufferMax;
        int expectedLength;
        std::u16string expectedText;
    };
    // The size counts the terminator: 10 holds all 9 units, 9 cuts to 8, and 1 leaves an empty
    // text. Id 0x10001 must not be taken for id 1.
    const Case cases[] = {
        {1, 64, 9, u"Quiltpage"},
        {1, 10, 9, u"Quiltpage"},
        {1, 9, 8, u"Quiltpag"},
        {1, 1, 0, u""},
        {2, 64, 0, u""},
        {3, 64, 9, u"QUILTPAGE"},
        {44, 64, 0, u""},
        {0x10001, 64, 0, u""},
    };
    for (const Case& c : cases) {
        WCHAR buffer[64];
        std::fill(std::begin(buffer), std::end(buffer), u'#');
        EXPECT_EQ(LoadStringW(module, c.id, buffer, c.bufferMax), c.expectedLength) << c.id << "/" << c.bufferMax;
        EXPECT_EQ(std::u16string(buffer), c.expectedText) << c.id << "/" << c.bufferMax;
        // The first unit past the stated size must keep its '#'. At 64 that unit would lie outside
        // the array.
        if (c.bufferMax < 64) {
            EXPECT_EQ(buffer[c.bufferMax], u'#') << "wrote past the buffer";
        }
    }
}

TEST_F(ResourceModulesTest, LoadStringWithoutBufferGivesTheResourceTextItself) {
    LPCWSTR text = nullptr;
    EXPECT_EQ(LoadStringW(module, 1, reinterpret_cast<LPWSTR>(&text), 0), 9);
    EXPECT_EQ(text, titleText);

    // Cleared so that the pointer from the first call cannot pass for a new result. A missing
    // string still yields a readable, empty text.
    text = nullptr;
    EXPECT_EQ(LoadStringW(module, 44, reinterpret_cast<LPWSTR>(&text), 0), 0);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text[0], 0);

    // A null buffer with a nonzero size is answered with 0 and nothing is written.
    EXPECT_EQ(LoadStringW(module, 1, nullptr, 10), 0);
}
