// The type library read from the controls' meta-objects, checked member by
// member against the design's tables: names, order, DISPIDs, types,
// parameters, and the event interfaces.
#include "module/TypeLibrary.h"
#include "module/ControlModule.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace qm::module {
namespace {

// One expected member: "name:type" with the parameters after a "(", e.g.
// "AlbumPictureToBmp:long(Album:long,Picture:long,OutputBmpFileName:BSTR)";
// a by-reference parameter's type ends in "&".
struct Expected {
    // Compared exactly with the member's own DISPID. Negative values are the ones OLE reserves for
    // stock members, such as -515 for hWnd; positive ones are numbered by the control itself.
    int32_t dispId;
    std::string signature;
    // ExpectInterface compares this for methods and events too, so those must report false, as
    // must every property that a host may set.
    bool readOnly = false;
};

// Builds the text form that the expected tables use, so that one string comparison covers the
// name, the type and each parameter. TypeName supplies the type words, and its spelling must match
// the tables exactly.
std::string SignatureOf(const Member& m)
{
    std::string s = m.name.toStdString() + ":" + TypeName(m.type);
    // A property stops here without parentheses, while a method without parameters still gets
    // them. So "hWnd:long" and "Paint:void()" cannot be confused, and a property turned into a
    // method fails the comparison.
    if (m.kind == Member::Kind::Property)
        return s;
    s += "(";
    for (size_t i = 0; i < m.parameters.size(); ++i) {
        const Parameter& p = m.parameters[i];
        // The comma goes before every parameter but the first. Two parameters, the first by
        // reference, give "KeyCode:short&,Shift:short".
        s += (i ? "," : "") + p.name.toStdString() + ":" + TypeName(p.type) + (p.byReference ? "&" : "");
    }
    return s + ")";
}

// Compares by position, not by looking up names: a member that is present but moved fails. A new
// member must therefore be entered in the table at the place where the library lists it.
void ExpectInterface(const Interface& iface, const std::vector<Expected>& expected)
{
    // Stops before the loop, which indexes both lists with one counter. The assertion leaves only
    // this helper; the calling test goes on to its next check.
    ASSERT_EQ(iface.members.size(), expected.size()) << iface.name.toStdString();
    for (size_t i = 0; i < expected.size(); ++i) {
        const Member& m = iface.members[i];
        EXPECT_EQ(m.dispId, expected[i].dispId) << SignatureOf(m);
        EXPECT_EQ(SignatureOf(m), expected[i].signature) << "position " << i + 1;
        EXPECT_EQ(m.readOnly, expected[i].readOnly) << SignatureOf(m);
    }
}

// Throws instead of asserting, because a fatal googletest assertion can only stand in a function
// that returns void. The reference is to the object Find returned, so callers depend on the
// library staying alive.
const CoClass& ClassNamed(const char* name)
{
    const CoClass* c = HgpuzzlTypeLibrary().Find(QString::fromLatin1(name));
    if (!c)
        throw std::runtime_error(std::string("no coclass ") + name);
    return *c;
}

TEST(TypeLibrary, LibraryHeader)
{
    const TypeLibrary& t = HgpuzzlTypeLibrary();
    EXPECT_EQ(t.name, "HGPUZZLLib");
    EXPECT_EQ(t.majorVersion, 1);
    EXPECT_EQ(t.minorVersion, 0);
    EXPECT_EQ(t.locale, 0x409u);
    EXPECT_EQ(t.description, "HGPUZZL OLE Control module");
    // Only presence is checked here; the exact value is pinned in IdentifiersAreFixedAndDistinct.
    EXPECT_FALSE(t.id.isNull());
}

TEST(TypeLibrary, SuperDispatchInterface)
{
    const CoClass& c = ClassNamed("Super");
    EXPECT_EQ(c.implementingClass, "CSuperCtrl");
    EXPECT_EQ(c.dispatch.name, "_DSuper");
    EXPECT_TRUE(c.dispatch.hidden);
    // Properties and methods share one run of DISPIDs: the properties take 1 to 15 and the two
    // methods go on with 16 and 17.
    ExpectInterface(c.dispatch,
                    {
                        { 1, "lSuperHandle:long" },
                        { 2, "lMcoHandle:long" },
                        { 3, "sMcoName:BSTR" },
                        { 4, "lAlbumIndex:long" },
                        { 5, "sAlbumDescription:BSTR" },
                        { 6, "lPictureIndex:long" },
                        { 7, "sPictureDescription:BSTR" },
                        { 8, "lFetchPicture:long" },
                        { 9, "lPictureXsize:long" },
                        { 10, "lPictureYsize:long" },
                        { 11, "lNumberOfAlbums:long" },
                        { 12, "lNumberOfPictures:long" },
                        { 13, "lPaletteHandle:long" },
                        { 14, "lGetBitmapType:long" },
                        { 15, "lFetchPictureCacheSize:long" },
                        { 16, "AlbumPictureToHwnd:void(Album:long,Picture:long,Hwnd:long)" },
                        { 17, "AlbumPictureToBmp:long(Album:long,Picture:long,OutputBmpFileName:BSTR)" },
                    });
}

TEST(TypeLibrary, SuperEventInterface)
{
    const CoClass& c = ClassNamed("Super");
    EXPECT_EQ(c.events.name, "_DSuperEvents");
    ExpectInterface(c.events, { { 1, "PermReadError:void(MessageText:BSTR)" } });
}

TEST(TypeLibrary, MsyWnInterfaces)
{
    const CoClass& c = ClassNamed("MsyWn");
    EXPECT_EQ(c.implementingClass, "CMsyWnCtrl");
    EXPECT_EQ(c.dispatch.name, "_DMsyWn");
    // The third value marks hWnd as read only, the one such member in these tables.
    ExpectInterface(c.dispatch, { { -515, "hWnd:long", true } });
    EXPECT_EQ(c.events.name, "_DMsyWnEvents");
    // The order here is that of the interface, not of the numbers: the mouse events come before
    // DblClick although -601 is the higher value. Sorting the table would break the comparison by
    // position.
    ExpectInterface(c.events,
                    {
                        { 1, "Paint:void()" },
                        { -605, "MouseDown:void(Button:short,Shift:short,X:long,Y:long)" },
                        { -606, "MouseMove:void(Button:short,Shift:short,X:long,Y:long)" },
                        { -607, "MouseUp:void(Button:short,Shift:short,X:long,Y:long)" },
                        { -601, "DblClick:void()" },
                        { -608,
                          "Error:void(Number:short,Description:BSTR&,Scode:long,Source:BSTR,HelpFile:BSTR,"
                          "HelpContext:long,CancelDisplay:VARIANT_BOOL&)" },
                        { -602, "KeyDown:void(KeyCode:short&,Shift:short)" },
                        { -603, "KeyPress:void(KeyAscii:short&)" },
                        { -604, "KeyUp:void(KeyCode:short&,Shift:short)" },
                    });
}

TEST(TypeLibrary, QvrPuzleInterfaces)
{
    // Asks Find directly, since ClassNamed would throw and turn a module built without this
    // control into a failure instead of a skip.
    if (!HgpuzzlTypeLibrary().Find("QvrPuzle"))
        GTEST_SKIP() << "the puzzle control is not built into the module";
    const CoClass& c = ClassNamed("QvrPuzle");
    EXPECT_EQ(c.implementingClass, "CQvrPuzleCtrl");
    EXPECT_EQ(c.dispatch.name, "_DQvrPuzle");
    // The place in this array decides the expected DISPID, so a name put in the middle moves every
    // later one. A new property belongs at the end unless the numbering really changes.
    const char* names[] = { "lNoGrayEdge",
                            "lScatterRightSideUp",
                            "lTableX",
                            "lTableY",
                            "lSoundOn",
                            "sMcoName",
                            "lNumberOfPieces",
                            "lAssembleOnePiece",
                            "lFront",
                            "lFrontColor",
                            "lBack",
                            "lBackColor",
                            "lTable",
                            "lTableColor",
                            "lDie",
                            "lDieRotate",
                            "sFrontBmpName",
                            "sBackBmpName",
                            "sTableBmpName",
                            "lShowBoxTop",
                            "sSaveFileName",
                            "sRestoreFileName",
                            "lRefreshWindow",
                            "lSaveRc",
                            "lRestoreRc",
                            "lFrontPictureIndex",
                            "lFrontAlbumIndex",
                            "lBackPictureIndex",
                            "lBackAlbumIndex",
                            "lTablePictureIndex",
                            "lTableAlbumIndex",
                            "lDiePictureIndex",
                            "lDieAlbumIndex",
                            "lSuperHandle",
                            "lMcoHandle",
                            "lStartUp",
                            "lShutDown",
                            "lPaletteHandle",
                            "lOriginalNumberOfPieces",
                            "lNumberOfPlayerSnicks",
                            "lNumberOfComputerSnicks",
                            "lNumberOfComputerAssists",
                            "sUserData",
                            "sCallBackWhenIdle",
                            "lPlayJoinSound",
                            "lPourApartAbove",
                            "lArrangePieces" };
    std::vector<Expected> expected;
    // The first letter chooses the type and the index gives the DISPID. "sMcoName" at index 5
    // becomes 6 with "sMcoName:BSTR", and "lNoGrayEdge" at index 0 becomes 1 with ":long".
    for (int i = 0; i < int(std::size(names)); ++i)
        expected.push_back({ i + 1, std::string(names[i]) + (names[i][0] == 's' ? ":BSTR" : ":long") });
    ExpectInterface(c.dispatch, expected);
    EXPECT_EQ(c.events.name, "_DQvrPuzleEvents");
    ExpectInterface(c.events,
                    {
                        { 1, "Terminate:void()" },
                        { 2, "LookingAtCompletedSide:void(TopSide:VARIANT_BOOL)" },
                        { 3, "CutAnotherPiece:void(PercentDone:double)" },
                        { 4, "DisplayChanged:void(nID:long,lParam:long)" },
                        { 5, "PuzzleIdle:void(CommandString:BSTR)" },
                    });
}

// Thirteen identifiers of one family, all different: the type library,
// then four per control.
TEST(TypeLibrary, IdentifiersAreFixedAndDistinct)
{
    // A set drops duplicates, so a repeated identifier shows up as a smaller count. One library id
    // and four ids for each of three controls give 1 + 3 * 4 = 13.
    std::set<QUuid> ids { TypeLibraryId() };
    for (const ControlClass& c : ControlClasses())
        ids.insert({ c.dispatchId, c.eventsId, c.classId, c.propertyPageId });
    EXPECT_EQ(ids.size(), 13u);
    // Written out as a literal because hosts refer to a type library by this value; a newly
    // generated one would cut them off.
    EXPECT_EQ(TypeLibraryId(), QUuid("{D5A4CEAC-5F4C-419D-B5F8-BA82FE0240D2}"));
    for (const CoClass& c : HgpuzzlTypeLibrary().classes) {
        // The lookup name is made from the class name: "Super" gives "HGPUZZL.SuperCtrl.1". This
        // ties the id in the type library to the one in the control table, which are reached by
        // separate routes.
        EXPECT_EQ(c.id, FindControlClass(QString("HGPUZZL.%1Ctrl.1").arg(c.name))->classId);
        EXPECT_TRUE(c.creatable && c.control);
    }
}

} // namespace
} // namespace qm::module
