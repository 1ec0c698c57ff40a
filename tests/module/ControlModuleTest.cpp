// The control module: controls by ProgID with their registration data,
// their windows, the automation boundary (an abandoned call is a failed
// call, not an exception), and the picture library exported from the
// shared library under its exact C names.
#include "module/ControlModule.h"
#include "QtTestApp.h"
#include "module/Automation.h"
#include "platform/HandleTable.h"
#include "puzzle/window/QvrPuzleWindow.h"
#include "render/McoWriter.h"
#include "render/Render.h"

#include <QFile>
#include <QSignalSpy>
#include <QWidget>
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace qm::module {
namespace {

// As a base class this makes the application before any member of the derived fixture is
// constructed. AutomationFixture relies on that, because its album control is created in a member
// initialiser.
struct WithApp {
    WithApp() { test::TestApp(); }
};

// The expected values are written out here and not taken from the module, so a change in the
// module's own table makes the test fail.
struct RegistrationCase {
    const char* progId;
    const char* className;
    int typeNameResource;
    const char* typeName;
    int bitmap;
    const char* pageProgId;
    int pageTypeNameResource;
    const char* pageTypeName;
    int captionResource;
};

class Registration : public ::testing::TestWithParam<RegistrationCase> {};

TEST_P(Registration, ControlIsMadeByItsProgIdWithItsData)
{
    test::TestApp();
    const RegistrationCase& r = GetParam();
    const ControlClass* c = FindControlClass(r.progId);
    // Fatal, because every line below reads through the pointer.
    ASSERT_NE(c, nullptr);
    EXPECT_STREQ(c->implementingClass, r.className);
    EXPECT_EQ(c->typeNameResource, r.typeNameResource);
    EXPECT_STREQ(c->typeName, r.typeName);
    EXPECT_EQ(c->toolboxBitmap, r.bitmap);
    EXPECT_STREQ(c->pageProgId, r.pageProgId);
    EXPECT_EQ(c->pageTypeNameResource, r.pageTypeNameResource);
    EXPECT_STREQ(c->pageTypeName, r.pageTypeName);
    EXPECT_EQ(c->pageCaptionResource, r.captionResource);
    EXPECT_STREQ(c->pageCaption, "General");
    // A class can be listed without being built in; its meta pointer is then null. The
    // registration data has been checked by this point, and only the creation is skipped.
    if (!c->meta)
        GTEST_SKIP() << r.className << " is not built into the module";
    std::unique_ptr<QObject> control = CreateControl(r.progId);
    ASSERT_NE(control, nullptr);
    // Comparing the meta-object pointers asks for exactly this class; a subclass would have a
    // meta-object of its own.
    EXPECT_EQ(control->metaObject(), c->meta);
    // Qt gives the class name with its namespaces. Including the "::" in the ending keeps a longer
    // name with the same tail from matching.
    EXPECT_TRUE(QByteArray(control->metaObject()->className()).endsWith(QByteArray("::") + r.className));
}

// Controls and their property pages share one run of type name resources: controls take 1, 3 and
// 5, pages 2, 4 and 6. Bitmaps run from 1 to 3 and captions from 100 to 102.
INSTANTIATE_TEST_SUITE_P(
    EachControl, Registration,
    ::testing::Values(RegistrationCase { "HGPUZZL.SuperCtrl.1", "CSuperCtrl", 1, "Super Control", 1,
                                         "HGPUZZL.SuperPropPage.1", 2, "Super Property Page", 100 },
                      RegistrationCase { "HGPUZZL.MsyWnCtrl.1", "CMsyWnCtrl", 3, "MsyWn Control", 2,
                                         "HGPUZZL.MsyWnPropPage.1", 4, "MsyWn Property Page", 101 },
                      RegistrationCase { "HGPUZZL.QvrPuzleCtrl.1", "CQvrPuzleCtrl", 5, "QvrPuzle Control", 3,
                                         "HGPUZZL.QvrPuzlePropPage.1", 6, "QvrPuzle Property Page", 102 }));

TEST(ControlModule, UnknownProgIdMakesNothing)
{
    // This ProgID does occur in the registration data, but as a property page, and a page cannot
    // be made as a control. The next line shows that the lookup distinguishes upper and lower
    // case.
    EXPECT_EQ(CreateControl("HGPUZZL.SuperPropPage.1"), nullptr);
    EXPECT_EQ(CreateControl("hgpuzzl.superctrl.1"), nullptr);
    EXPECT_EQ(FindControlClass("HGPUZZL.Nothing.1"), nullptr);
}

TEST(ControlModule, RegistrationOrderAndStatusFlags)
{
    // Fatal, so that the indexing below stays within the list.
    ASSERT_EQ(ControlClasses().size(), 3u);
    EXPECT_STREQ(ControlClasses()[0].coclass, "Super");
    EXPECT_STREQ(ControlClasses()[1].coclass, "MsyWn");
    EXPECT_STREQ(ControlClasses()[2].coclass, "QvrPuzle");
    EXPECT_EQ(kMiscStatus, 0x20191u);
}

TEST(ControlModule, CanUnloadOnlyWhenNoControlIsAlive)
{
    test::TestApp();
    // Counts are taken relative to this one, because controls may already be alive in the process
    // when the test starts.
    const int before = LiveControls();
    {
        auto a = CreateControl("HGPUZZL.SuperCtrl.1");
        auto b = CreateControl("HGPUZZL.MsyWnCtrl.1");
        EXPECT_EQ(LiveControls(), before + 2);
        // By the COM convention 1 (S_FALSE) means the module must stay loaded and 0 (S_OK) that it
        // may go.
        EXPECT_EQ(DllCanUnloadNow(), 1);
    }
    EXPECT_EQ(LiveControls(), before);
    // With controls alive from elsewhere the module rightly refuses to unload, so the answer 0 is
    // expected only from a clean start.
    if (before == 0) {
        EXPECT_EQ(DllCanUnloadNow(), 0);
    }
}

TEST(ControlModule, PictureWindowGetsAWindowTheAlbumControlNone)
{
    test::TestApp();
    auto picture = CreateControl("HGPUZZL.MsyWnCtrl.1");
    auto album = CreateControl("HGPUZZL.SuperCtrl.1");
    // Declared after the controls and so destroyed before them, together with any child window it
    // still owns.
    QWidget form;
    QWidget* window = CreateControlWindow(*picture, &form);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->parentWidget(), &form);
    // The property is a number and not a pointer. The handle table must turn it back into a live
    // window.
    const int hwnd = GetProperty(*picture, "hWnd").value.toInt();
    EXPECT_NE(hwnd, 0);
    EXPECT_NE(handles::Lookup(handles::HandleKind::Window, hwnd), nullptr);
    EXPECT_EQ(CreateControlWindow(*album, &form), nullptr);
    // Deleting a child also takes it off the form, so the form does not delete it again. The
    // control is still alive and must now report handle 0 and not a stale one.
    delete window;
    EXPECT_EQ(GetProperty(*picture, "hWnd").value.toInt(), 0);
}

TEST(ControlModule, PuzzleControlGetsItsTableWindowAndOutlivesIt)
{
    test::TestApp();
    auto control = CreateControl("HGPUZZL.QvrPuzleCtrl.1");
    ASSERT_NE(control, nullptr);
    QWidget form;
    QWidget* window = CreateControlWindow(*control, &form);
    ASSERT_NE(window, nullptr);
    // Fatal, because the static_cast below does no check of its own and would be undefined for
    // another class.
    ASSERT_TRUE(window->inherits("qm::puzzle::QvrPuzleWindow"));
    auto* table = static_cast<puzzle::QvrPuzleWindow*>(window);
    // The link also runs back from the window to the control that made it.
    EXPECT_EQ(table->Control(), control.get());
    EXPECT_EQ(window->parentWidget(), &form);
    delete window;
    // The control has no window now: a refresh asks nothing of the dead one.
    control->setProperty("lRefreshWindow", 1);
}

// --- The automation boundary ---

struct AutomationFixture : ::testing::Test, WithApp {
    // Made anew for each test, so indexes and file names set in one test do not reach the next.
    std::unique_ptr<QObject> album = CreateControl("HGPUZZL.SuperCtrl.1");
    // Each test runs in a process of its own, side by side with others.
    std::string libraryPath =
        (std::filesystem::temp_directory_path() / ("qm_module_test-" + std::to_string(::getpid()) + ".mco")).string();

    // Writes a library with one album, "Only", holding one 2 by 2 picture of four 16-bit pixels.
    // It is a separate step and not part of the set-up, so that a test can first use the path
    // while no file is there.
    void WriteLibrary()
    {
        mco::PictureSource picture { "Dot", 2, 2, { 0x7FFF, 0x001F, 0x03E0, 0x7C00 } };
        ASSERT_TRUE(mco::WriteFile(libraryPath, mco::BuildLibrary({ { "Only", { picture } } }).bytes));
    }
    // Most tests never write the file; removing one that does not exist merely fails, and the
    // result is ignored. This runs before the album member is destroyed.
    ~AutomationFixture() override { std::remove(libraryPath.c_str()); }
};

TEST_F(AutomationFixture, PropertiesByNameAndByDispId)
{
    EXPECT_EQ(GetProperty(*album, "sMcoName").value.toString(), "No MCO name supplied");
    // Number 3 reaches the same property as the name in the line above.
    EXPECT_EQ(GetProperty(*album, 3).value.toString(), "No MCO name supplied");
    EXPECT_TRUE(SetProperty(*album, 4, 2).Ok()); // lAlbumIndex
    EXPECT_EQ(GetProperty(*album, "lAlbumIndex").value.toInt(), 2);
    // The count is -1, not 0, as long as no library is open.
    EXPECT_EQ(GetProperty(*album, 11).value.toInt(), -1); // lNumberOfAlbums
    // A string given for a long is converted as automation converts it.
    EXPECT_TRUE(SetProperty(*album, "lPictureIndex", QString("7")).Ok());
    // Set by name and read back by number, which ties lPictureIndex to 6.
    EXPECT_EQ(GetProperty(*album, 6).value.toInt(), 7);
}

TEST_F(AutomationFixture, BadCallsFailWithTheFrameworksErrors)
{
    EXPECT_EQ(GetProperty(*album, "lNoSuchThing").status, kDispUnknownName);
    EXPECT_EQ(GetProperty(*album, 18).status, kDispUnknownName);
    // The variant holds a bare const char pointer and not a QString. Unlike the "7" of the test
    // above it cannot be converted to a long.
    EXPECT_EQ(SetProperty(*album, "lAlbumIndex", QVariant::fromValue(QObject::staticMetaObject.className())).status,
              kDispTypeMismatch);
    // The method exists but is given two arguments. With a wrong count the call is refused before
    // it runs.
    EXPECT_EQ(Invoke(*album, "AlbumPictureToBmp", { 0, 0 }).status, kDispBadParamCount);
    // The name is known, but it belongs to a property and cannot be invoked. That is a different
    // error from an unknown name.
    EXPECT_EQ(Invoke(*album, "lAlbumIndex", {}).status, kDispMemberNotFound);
    auto picture = CreateControl("HGPUZZL.MsyWnCtrl.1");
    EXPECT_EQ(SetProperty(*picture, -515, 5).status, kDispMemberNotFound); // hWnd is read only
}

TEST_F(AutomationFixture, MethodsReturnTheirResult)
{
    // Two results have to be kept apart: the status says whether the call went through, the value
    // is what the method returned. Here the call succeeds while the method reports that there is
    // no context, since no library was opened.
    const CallResult r = Invoke(*album, 17, { 0, 0, QString("/tmp/none.bmp") });
    ASSERT_TRUE(r.Ok());
    EXPECT_EQ(r.value.toInt(), RENDER_E_NO_CONTEXT);
    // The first two arguments end up in the album and picture index properties, which the lines
    // below read back. Ok() says only that the call was carried out.
    EXPECT_TRUE(Invoke(*album, "AlbumPictureToHwnd", { 1, 2, 0 }).Ok());
    EXPECT_EQ(GetProperty(*album, "lAlbumIndex").value.toInt(), 1);
    EXPECT_EQ(GetProperty(*album, "lPictureIndex").value.toInt(), 2);
}

// A file error abandons the assignment: the host sees PermReadError and a
// failed property access, and the control goes on working.
TEST_F(AutomationFixture, AbandonedCallIsAFailedCall)
{
    // The control is known here only as a QObject, so the signal is given as text and matched at
    // run time. A wrong signature would not stop the build, hence the validity check.
    QSignalSpy errors(album.get(), SIGNAL(PermReadError(QString)));
    ASSERT_TRUE(errors.isValid());
    // Nothing has been written at this path yet, so opening it fails.
    const CallResult failed = SetProperty(*album, "sMcoName", QString::fromStdString(libraryPath));
    EXPECT_EQ(failed.status, kDispException);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0][0].toString(), "Qvrrende open error");
    // The failed assignment leaves no half-open library behind; the handle is still 0.
    EXPECT_EQ(GetProperty(*album, "lMcoHandle").value.toInt(), 0);

    WriteLibrary();
    // The same control is given the same path again, now with a file there, which shows that the
    // earlier failure did not leave it stuck.
    EXPECT_TRUE(SetProperty(*album, "sMcoName", QString::fromStdString(libraryPath)).Ok());
    EXPECT_EQ(GetProperty(*album, "lNumberOfAlbums").value.toInt(), 1);
    EXPECT_EQ(GetProperty(*album, "sAlbumDescription").value.toString(), "Only");
    // Still the one error from the first attempt: the successful one emitted none.
    EXPECT_EQ(errors.size(), 1);
}

// --- The exports ---

// Every picture-library function is reachable under its exact C name, and
// comes from the module itself.
TEST(ModuleExports, PictureLibraryUnderItsExactNames)
{
    // A name is found only if it is exported without C++ name mangling, exactly as spelled here.
    const char* names[] = {
        "RenderInit",
        "RenderInstallCallBackForReadError",
        "RenderLibraryOpen",
        "RenderLibraryClose",
        "RenderTerm",
        "RenderAlbumGetNumAlbums",
        "RenderAlbumGetName",
        "RenderAlbumGetNumPics",
        "RenderAlbumGetPicName",
        "RenderAlbumGetDibDimensions",
        "RenderAlbumGetDibSize",
        "RenderAlbumGetData",
        "RenderAlbumGetDib",
        "RenderAlbumGetDibCallerOwnsMemory",
        "RenderAlbumFreeDIB",
        "RenderAllocateNewDib",
        "RenderBmpFree",
        "RenderFill",
        "RenderBlt",
        "RenderDibToDC",
        "RenderDibToBmp",
        "RenderGetBitmapType",
        "RenderBmp2Dib",
        "RenderConvertTo565",
        "RenderConvertTo8bit",
        "RenderDither555ToPalette",
        "qvrcomNew",
        "qvrcomDelete",
        "QVRCheckMemory",
        "DUMMY_MPPRenderFrameInit",
        "DUMMY_MPPRenderFrameTerm",
        "DUMMY_MPPRenderFrameBegin",
        "DUMMY_MPPRenderFrameEnd",
        "DUMMY_MPPRenderAllocateArea",
        "DUMMY_MPPRenderFreeArea",
        "DUMMY_MPPRenderGetAreaAddress",
        "DllCanUnloadNow",
    };
    for (const char* name : names) {
        // The search covers the program and its loaded libraries in order and returns the first
        // match. A copy linked into the test program itself would thus be found first, and the
        // file name check below would expose it.
        void* symbol = dlsym(RTLD_DEFAULT, name);
        ASSERT_NE(symbol, nullptr) << name;
        Dl_info info {};
        // Unlike most C calls, dladdr returns 0 on failure, and info is only filled in when it
        // succeeds.
        ASSERT_NE(dladdr(symbol, &info), 0) << name;
        EXPECT_NE(std::string(info.dli_fname).find("libhgpuzzl.so"), std::string::npos)
            << name << " in " << info.dli_fname;
    }
}

// The library linked here is the module: its functions work.
TEST(ModuleExports, PictureLibraryWorksThroughTheModule)
{
    // Starts out zeroed; RenderInit fills it in and hands back the palette through the second
    // argument.
    RenderContext context {};
    Palette* palette = nullptr;
    ASSERT_EQ(RenderInit(&context, &palette), RENDER_OK);
    EXPECT_NE(palette, nullptr);
    // A null library gives -1, so a caller can tell it from a library with no albums.
    EXPECT_EQ(RenderAlbumGetNumAlbums(&context, nullptr), -1);
    EXPECT_EQ(RenderTerm(&context), RENDER_OK);
    // The first RenderTerm ended the context, so a second one is refused with an error code.
    EXPECT_EQ(RenderTerm(&context), RENDER_E_NO_CONTEXT);
}

} // namespace
} // namespace qm::module

namespace qm::module {
namespace {

// The puzzle control's wave resources travel inside the module.
TEST(ModuleResources, WaveResourcesAreBuiltIn)
{
    for (int id : { 205, 267, 268 }) {
        // The leading colon makes Qt read from the resources compiled into the program and its
        // libraries, not from the disk.
        QFile wave(QStringLiteral(":/hgpuzzl/waves/%1.wav").arg(id));
        ASSERT_TRUE(wave.open(QIODevice::ReadOnly)) << id;
        // Twelve bytes cover "RIFF", a four-byte size and "WAVE". The size in the middle is not
        // compared.
        const QByteArray head = wave.read(12);
        EXPECT_TRUE(head.startsWith("RIFF") && head.endsWith("WAVE")) << id;
        // A bare header would pass the check above; this asks for actual sound data as well.
        EXPECT_GT(wave.size(), 1000) << id;
    }
}

} // namespace
} // namespace qm::module
