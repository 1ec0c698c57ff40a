// Every property, method and event the game uses of the controls, as the
// control wrappers name them, exists in the module's type library with the
// kind and type the wrapper expects: a misspelt or retyped name fails here,
// not in front of a player.
#include "game/PictureWindowControl.h"
#include "game/session/AlbumControl.h"
#include "game/session/PuzzleControl.h"
#include "module/TypeLibrary.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace qm::game {
namespace {

using module::Member;

struct WrapperCase {
    const char* coclass;
    std::vector<ControlMember> members;
    friend void PrintTo(const WrapperCase& c, std::ostream* os) { *os << c.coclass; }
};

std::string KindName(Member::Kind kind)
{
    switch (kind) {
    case Member::Kind::Property:
        return "property";
    case Member::Kind::Method:
        return "method";
    case Member::Kind::Event:
        return "event";
    }
    return "?";
}

Member::Kind KindOf(ControlMember::Kind kind)
{
    switch (kind) {
    case ControlMember::Kind::Property:
        return Member::Kind::Property;
    case ControlMember::Kind::Method:
        return Member::Kind::Method;
    case ControlMember::Kind::Event:
        break;
    }
    return Member::Kind::Event;
}

// The type as the wrappers spell it: "long" for a property, "result(types)"
// for a method or an event.
std::string TypeOf(const Member& m)
{
    std::string s = module::TypeName(m.type);
    if (m.kind == Member::Kind::Property)
        return s;
    s += "(";
    for (size_t i = 0; i < m.parameters.size(); ++i)
        s += std::string(i ? "," : "") + module::TypeName(m.parameters[i].type);
    return s + ")";
}

class ControlNames : public ::testing::TestWithParam<WrapperCase> {};

TEST_P(ControlNames, EveryNameTheGameUsesIsInTheTypeLibrary)
{
    const module::CoClass* coclass = module::HgpuzzlTypeLibrary().Find(QString::fromLatin1(GetParam().coclass));
    ASSERT_NE(coclass, nullptr);
    for (const ControlMember& used : GetParam().members) {
        const module::Interface& iface = used.kind == ControlMember::Kind::Event ? coclass->events : coclass->dispatch;
        const Member* found = iface.Find(QString::fromLatin1(used.name));
        ASSERT_NE(found, nullptr) << GetParam().coclass << " has no " << used.name;
        EXPECT_EQ(KindName(found->kind), KindName(KindOf(used.kind))) << used.name;
        EXPECT_EQ(TypeOf(*found), used.type) << used.name;
    }
}

template <typename Wrapper> std::vector<ControlMember> MembersOf()
{
    return { Wrapper::Members.begin(), Wrapper::Members.end() };
}

INSTANTIATE_TEST_SUITE_P(Wrappers, ControlNames,
                         ::testing::Values(WrapperCase { "QvrPuzle", MembersOf<QvrPuzleControl>() },
                                           WrapperCase { "Super", MembersOf<SuperControl>() },
                                           WrapperCase { "MsyWn", MembersOf<MsyWnControl>() }),
                         [](const auto& info) { return std::string(info.param.coclass); });

} // namespace
} // namespace qm::game
