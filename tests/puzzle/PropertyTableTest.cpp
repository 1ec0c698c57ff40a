// The automation interface of QvrPuzle: the dispatch table (names, order,
// types), the event table, the values of a new control and the rules that
// keep a picture source's three fields consistent.
#include "FakeSite.h"
#include "puzzle/PuzzleControl.h"

#include <QMetaMethod>
#include <QMetaProperty>

#include <gtest/gtest.h>

using qm::puzzle::CQvrPuzleCtrl;

namespace {

// The type is compared with what QMetaProperty::typeName gives, so it has to be spelled as the
// meta-object spells it. The rows here use "int" and "QString".
struct Member {
    const char* name;
    const char* type;
};

// The dispatch interface _DQvrPuzle, DISPID = position + 1.
const Member kProperties[] = {
    { "lNoGrayEdge", "int" },
    { "lScatterRightSideUp", "int" },
    { "lTableX", "int" },
    { "lTableY", "int" },
    { "lSoundOn", "int" },
    { "sMcoName", "QString" },
    { "lNumberOfPieces", "int" },
    { "lAssembleOnePiece", "int" },
    { "lFront", "int" },
    { "lFrontColor", "int" },
    { "lBack", "int" },
    { "lBackColor", "int" },
    { "lTable", "int" },
    { "lTableColor", "int" },
    { "lDie", "int" },
    { "lDieRotate", "int" },
    { "sFrontBmpName", "QString" },
    { "sBackBmpName", "QString" },
    { "sTableBmpName", "QString" },
    { "lShowBoxTop", "int" },
    { "sSaveFileName", "QString" },
    { "sRestoreFileName", "QString" },
    { "lRefreshWindow", "int" },
    { "lSaveRc", "int" },
    { "lRestoreRc", "int" },
    { "lFrontPictureIndex", "int" },
    { "lFrontAlbumIndex", "int" },
    { "lBackPictureIndex", "int" },
    { "lBackAlbumIndex", "int" },
    { "lTablePictureIndex", "int" },
    { "lTableAlbumIndex", "int" },
    { "lDiePictureIndex", "int" },
    { "lDieAlbumIndex", "int" },
    { "lSuperHandle", "int" },
    { "lMcoHandle", "int" },
    { "lStartUp", "int" },
    { "lShutDown", "int" },
    { "lPaletteHandle", "int" },
    { "lOriginalNumberOfPieces", "int" },
    { "lNumberOfPlayerSnicks", "int" },
    { "lNumberOfComputerSnicks", "int" },
    { "lNumberOfComputerAssists", "int" },
    { "sUserData", "QString" },
    { "sCallBackWhenIdle", "QString" },
    { "lPlayJoinSound", "int" },
    // Added beside the design's interface, after it.
    { "lPourApartAbove", "int" },
    { "lArrangePieces", "int" },
};

// The signature is in Qt's normalised form, argument types without names or spaces, as in
// "DisplayChanged(int,int)". The argument names stand apart because the meta-object reports them
// through another call.
struct Event {
    const char* signature;
    std::vector<const char*> parameterNames;
};

// The rows stand in the order in which the control's class declares its signals. The test walks
// both lists by the same index, so a signal put in the middle shifts the comparison of those
// behind it.
const Event kEvents[] = {
    { "Terminate()", {} },
    { "LookingAtCompletedSide(bool)", { "TopSide" } },
    { "CutAnotherPiece(double)", { "PercentDone" } },
    { "DisplayChanged(int,int)", { "nID", "lParam" } },
    { "PuzzleIdle(QString)", { "CommandString" } },
};

} // namespace

// A host may address a property by its number, so order counts as much as name and type. The
// offset skips what the base classes declare, such as QObject's objectName, and index 0 is the
// control's own first property.
TEST(PuzzleInterface, PropertiesAreTheDispatchTableInOrder)
{
    const QMetaObject& meta = CQvrPuzleCtrl::staticMetaObject;
    // This must stop the test when the counts differ, because the loop uses one index for both
    // tables.
    ASSERT_EQ(meta.propertyCount() - meta.propertyOffset(), int(std::size(kProperties)));
    for (int i = 0; i < int(std::size(kProperties)); ++i) {
        const QMetaProperty p = meta.property(meta.propertyOffset() + i);
        // For i = 5 a failure reads "DISPID 6", which is sMcoName, the sixth row.
        SCOPED_TRACE("DISPID " + std::to_string(i + 1));
        EXPECT_STREQ(p.name(), kProperties[i].name);
        EXPECT_STREQ(p.typeName(), kProperties[i].type);
        EXPECT_TRUE(p.isReadable());
        // Properties that drop what is written, such as lSaveRc, still need a setter:
        // ResultPropertiesIgnoreWrites expects the value to stay, while this test expects the
        // property to count as writable.
        EXPECT_TRUE(p.isWritable());
    }
}

// The difference of count and offset takes in signals, slots and invokable methods that the class
// itself declares. Adding a slot or a Q_INVOKABLE method to the control therefore fails the count
// here, even when the events are unchanged.
TEST(PuzzleInterface, SignalsAreTheEventTableInOrder)
{
    const QMetaObject& meta = CQvrPuzleCtrl::staticMetaObject;
    ASSERT_EQ(meta.methodCount() - meta.methodOffset(), int(std::size(kEvents)));
    for (int i = 0; i < int(std::size(kEvents)); ++i) {
        const QMetaMethod m = meta.method(meta.methodOffset() + i);
        SCOPED_TRACE(kEvents[i].signature);
        EXPECT_EQ(m.methodType(), QMetaMethod::Signal);
        EXPECT_EQ(m.methodSignature().toStdString(), kEvents[i].signature);
        // The inner loop indexes the signal's names by the size of the table's row, so a differing
        // count has to end the test first. The cast is needed because Qt's container sizes are
        // signed.
        ASSERT_EQ(m.parameterNames().size(), qsizetype(kEvents[i].parameterNames.size()));
        for (size_t p = 0; p < kEvents[i].parameterNames.size(); ++p)
            EXPECT_EQ(m.parameterNames()[qsizetype(p)].toStdString(), kEvents[i].parameterNames[p]);
    }
}

TEST(PuzzleInterface, NewControlStartsFromTheInitialValues)
{
    CQvrPuzleCtrl c;
    // These rows list the same properties as kProperties, in the same order. The loop checks what
    // is listed here and does not compare the two lengths, so a new property needs a row in both
    // tables. The aliases show in the values: lFront and lFrontPictureIndex are both 2, lBack and
    // lBackPictureIndex both 3, lTable and lTablePictureIndex both 1.
    const std::pair<const char*, QVariant> expected[] = {
        { "lNoGrayEdge", 0 },
        { "lScatterRightSideUp", 0 },
        { "lTableX", 1024 },
        { "lTableY", 768 },
        { "lSoundOn", 1 },
        { "sMcoName", QString() },
        { "lNumberOfPieces", 0 },
        { "lAssembleOnePiece", 0 },
        { "lFront", 2 },
        { "lFrontColor", 0 },
        { "lBack", 3 },
        { "lBackColor", 0 },
        { "lTable", 1 },
        { "lTableColor", 0 },
        { "lDie", 0 },
        { "lDieRotate", 0 },
        { "sFrontBmpName", QString() },
        { "sBackBmpName", QString() },
        { "sTableBmpName", QString() },
        { "lShowBoxTop", 5 },
        { "sSaveFileName", QString("you can't read this property") },
        { "sRestoreFileName", QString("you can't read this property") },
        { "lRefreshWindow", 0 },
        { "lSaveRc", -1 },
        { "lRestoreRc", -1 },
        { "lFrontPictureIndex", 2 },
        { "lFrontAlbumIndex", 0 },
        { "lBackPictureIndex", 3 },
        { "lBackAlbumIndex", 0 },
        { "lTablePictureIndex", 1 },
        { "lTableAlbumIndex", 0 },
        { "lDiePictureIndex", 0 },
        { "lDieAlbumIndex", 0 },
        { "lSuperHandle", 0 },
        { "lMcoHandle", 0 },
        { "lStartUp", 0 },
        { "lShutDown", 0 },
        { "lPaletteHandle", 0 },
        { "lOriginalNumberOfPieces", 0 },
        { "lNumberOfPlayerSnicks", 0 },
        { "lNumberOfComputerSnicks", 0 },
        { "lNumberOfComputerAssists", 0 },
        { "sUserData", QString() },
        { "sCallBackWhenIdle", QString() },
        { "lPlayJoinSound", 0 },
        { "lPourApartAbove", 0 },
        { "lArrangePieces", 0 },
    };
    for (const auto& [name, value] : expected) {
        SCOPED_TRACE(name);
        // A misspelt name does not pass unnoticed: QObject::property answers an invalid QVariant
        // for an unknown name, and that equals none of the expected values.
        EXPECT_EQ(c.property(name), value);
    }
}

// Each row sets properties in order and then checks a side's three fields.
struct SourceRuleCase {
    const char* title;
    // Order matters, since a later write to one field of a side can reset the other two.
    std::vector<std::pair<const char*, QVariant>> sets;
    // This is the property through which the index is read back. It may be the alias, as in the
    // row that reads lBack instead of lBackPictureIndex.
    const char* index;
    const char* colour;
    const char* file;
    // A value of -1 means that the side is a plain colour, -2 that it comes from a named file, and
    // the values 4 and 7 are picture indexes as they were set.
    int wantIndex;
    int wantColour;
    QString wantFile;
};

// The three sides share one test body, because the property names come with the parameter.
class PictureSourceRules : public ::testing::TestWithParam<SourceRuleCase> {};

TEST_P(PictureSourceRules, KeepTheThreeFieldsConsistent)
{
    const SourceRuleCase& t = GetParam();
    CQvrPuzleCtrl c;
    // setProperty returns false for a name that is not a declared property, so a typing error in a
    // row ends the test instead of leaving the side unchanged.
    for (const auto& [name, value] : t.sets)
        ASSERT_TRUE(c.setProperty(name, value)) << name;
    EXPECT_EQ(c.property(t.index).toInt(), t.wantIndex);
    EXPECT_EQ(c.property(t.colour).toInt(), t.wantColour);
    EXPECT_EQ(c.property(t.file).toString(), t.wantFile);
}

// The last source set wins and clears the others. In the first row "a.bmp" makes the front a file,
// then colour 0x1f turns the index to -1 and empties the name. In the second row index 4 follows,
// and the colour goes back to 0. The album index is outside this rule: setting it to 3 leaves
// colour 0x1234 and index -1 in place. GoogleTest builds the test names from the titles, so these
// must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Sides, PictureSourceRules,
    ::testing::Values(
        SourceRuleCase { "ColourAfterFileName",
                         { { "sFrontBmpName", "a.bmp" }, { "lFrontColor", 0x1f } },
                         "lFrontPictureIndex",
                         "lFrontColor",
                         "sFrontBmpName",
                         -1,
                         0x1f,
                         "" },
        SourceRuleCase { "IndexAfterColour",
                         { { "sFrontBmpName", "a.bmp" }, { "lFrontColor", 0x1f }, { "lFrontPictureIndex", 4 } },
                         "lFrontPictureIndex",
                         "lFrontColor",
                         "sFrontBmpName",
                         4,
                         0,
                         "" },
        SourceRuleCase { "FileNameAfterColour",
                         { { "lBackColor", 0x7fff }, { "sBackBmpName", "b.bmp" } },
                         "lBackPictureIndex",
                         "lBackColor",
                         "sBackBmpName",
                         -2,
                         0,
                         "b.bmp" },
        SourceRuleCase { "AliasSetsTheIndex",
                         { { "sTableBmpName", "t.bmp" }, { "lTable", 7 } },
                         "lTablePictureIndex",
                         "lTableColor",
                         "sTableBmpName",
                         7,
                         0,
                         "" },
        SourceRuleCase { "AlbumIndexChangesNothingElse",
                         { { "lTableColor", 0x1234 }, { "lTableAlbumIndex", 3 } },
                         "lTablePictureIndex",
                         "lTableColor",
                         "sTableBmpName",
                         -1,
                         0x1234,
                         "" },
        SourceRuleCase {
            "AliasReadsTheIndex", { { "lBackColor", 5 } }, "lBack", "lBackColor", "sBackBmpName", -1, 5, "" }),
    [](const auto& info) { return std::string(info.param.title); });

// The die has no colour or file property to keep in step, so its index is stored without the rule
// of the other sides. The alias works both ways: 6 written to lDie is read from lDiePictureIndex,
// and -3 written there is read from lDie.
TEST(PuzzleInterface, DieSourceIsStoredAsGiven)
{
    CQvrPuzleCtrl c;
    c.setProperty("lDie", 6);
    EXPECT_EQ(c.property("lDiePictureIndex").toInt(), 6);
    c.setProperty("lDiePictureIndex", -3);
    c.setProperty("lDieAlbumIndex", 9);
    EXPECT_EQ(c.property("lDie").toInt(), -3);
    EXPECT_EQ(c.property("lDieAlbumIndex").toInt(), 9);
}

TEST(PuzzleInterface, ResultPropertiesIgnoreWrites)
{
    CQvrPuzleCtrl c;
    for (const char* name : { "lNumberOfPieces", "lSaveRc", "lRestoreRc", "lOriginalNumberOfPieces",
                              "lNumberOfPlayerSnicks", "lNumberOfComputerSnicks", "lNumberOfComputerAssists" }) {
        // On a new control these values are 0 or -1. The 5 written next differs from both, so a
        // setter that stored it would be noticed.
        const QVariant before = c.property(name);
        c.setProperty(name, 5);
        EXPECT_EQ(c.property(name), before) << name;
    }
}

TEST(PuzzleInterface, PlayJoinSoundPlaysEvenWithSoundOff)
{
    // The site is declared before the control and so is destroyed after it; the control keeps
    // using the address given to SetSite.
    qm::test::FakeSite site;
    CQvrPuzleCtrl c;
    c.SetSite(&site);
    c.setProperty("lSoundOn", 0);
    // Writing 1 is a command and not a setting: the sound is asked for during the write, although
    // lSoundOn is 0, and the property reads 0 again afterwards.
    c.setProperty("lPlayJoinSound", 1);
    ASSERT_EQ(site.sounds.size(), 1u);
    EXPECT_EQ(site.sounds[0], (qm::test::SoundPlayed { 267, qm::kSoundResource | qm::kSoundAsync }));
    EXPECT_EQ(c.property("lPlayJoinSound").toInt(), 0);
}

TEST(PuzzleInterface, RefreshWindowRepaintsEverythingAtOnce)
{
    qm::test::FakeSite site;
    CQvrPuzleCtrl c;
    c.SetSite(&site);
    // The number written has no meaning of its own; 123 asks for the same repaint as 1 would. The
    // request reaches the site with no rectangle, which stands for the whole window, and the
    // property goes back to 0.
    c.setProperty("lRefreshWindow", 123);
    ASSERT_EQ(site.refreshes.size(), 1u);
    EXPECT_FALSE(site.refreshes[0].has_value());
    EXPECT_EQ(c.property("lRefreshWindow").toInt(), 0);

    site.hasWindow = false; // without a window nothing is asked
    c.setProperty("lRefreshWindow", 1);
    // The count is still 1 from the first write, so the second one added no request.
    EXPECT_EQ(site.refreshes.size(), 1u);
}
