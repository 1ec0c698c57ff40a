/*
 * Checks the table that turns an object's address into an integer token and back, separately for
 * each kind of handle. Registrations outlive the call that makes them, so a test that registers
 * the address of a local takes it out again before the local goes away. Zero serves as the token
 * of a null object.
 */
#include "platform/HandleTable.h"
#include <gtest/gtest.h>

using namespace qm::handles;

TEST(HandleTable, SameObjectGivesSameTokenAndMapsBack)
{
    int object = 0;
    Token a = Register(HandleKind::Library, &object);
    EXPECT_NE(a, 0);
    // Registering twice hands back the existing token, so callers may ask again without keeping
    // the first result.
    EXPECT_EQ(Register(HandleKind::Library, &object), a);
    EXPECT_EQ(Lookup(HandleKind::Library, a), &object);
    Unregister(HandleKind::Library, &object);
}

TEST(HandleTable, TokenOfAnotherKindLooksUpAsNull)
{
    int object = 0;
    Token library = Register(HandleKind::Library, &object);
    Token palette = Register(HandleKind::Palette, &object);
    EXPECT_NE(library, palette);
    // The token is live at this point, but only for Library; the kind is part of the lookup.
    EXPECT_EQ(Lookup(HandleKind::RenderContext, library), nullptr);
    EXPECT_EQ(Lookup(HandleKind::Palette, palette), &object);
    Unregister(HandleKind::Library, &object);
    Unregister(HandleKind::Palette, &object);
}

TEST(HandleTable, NullAndUnknownTokens)
{
    EXPECT_EQ(Register(HandleKind::Window, nullptr), 0);
    EXPECT_EQ(Lookup(HandleKind::Window, 0), nullptr);
    EXPECT_EQ(Lookup(HandleKind::Window, 12345), nullptr);
    EXPECT_EQ(Lookup(HandleKind::Window, -1), nullptr);
}

TEST(HandleTable, UnregisteredTokenIsNeverReused)
{
    int first = 0;
    Token stale = Register(HandleKind::RenderContext, &first);
    Unregister(HandleKind::RenderContext, &first);
    EXPECT_EQ(Lookup(HandleKind::RenderContext, stale), nullptr);
    // The same address registered again (a new object at a freed address)
    // gets a fresh token, so the stale one stays dead.
    Token fresh = Register(HandleKind::RenderContext, &first);
    EXPECT_NE(fresh, stale);
    EXPECT_EQ(Lookup(HandleKind::RenderContext, stale), nullptr);
    Unregister(HandleKind::RenderContext, &first);
}
