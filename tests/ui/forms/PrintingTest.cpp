// Printing of forms and of the message log: to a PDF file without a dialog, and never a
// dialog in automation mode.
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPrinter>
#include <QTextStream>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "FormsTestSupport.h"
#include "ui/forms/CircularListBox.h"
#include "ui/forms/RootDialogNonKyForm.h"
#include "ui/forms/WidgetMessageSink.h"

namespace ky {
namespace printing_test {

namespace fs = std::filesystem;

// Fixture for the printing tests. Output goes below `dir_`, and a subfolder named "missing" that
// the tests do not create stands for a path that cannot be opened.
class Printing : public ky::testing::FormsTest {
 protected:
  // A PDF printer writing into the test folder.
  static void ToPdf(QPrinter& printer, const fs::path& file) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(file.string()));
  }
  // Reads at most `bytes` bytes in binary mode, so line ends are compared as stored. The buffer is
  // cut to gcount(): asking for 100 bytes of a 19-byte log gives those 19, and a file that does
  // not open gives an empty string.
  static std::string Head(const fs::path& file, std::size_t bytes) {
    std::ifstream in(file, std::ios::binary);
    std::string text(bytes, '\0');
    in.read(text.data(), static_cast<std::streamsize>(bytes));
    text.resize(static_cast<std::size_t>(in.gcount()));
    return text;
  }
  // Runs `action` and answers whether a modal window came up meanwhile (it is closed).
  static bool ShowsModal(const std::function<void()>& action) {
    bool shown = false;
    // A zero timer cannot fire before an event loop runs. If `action` opens a modal dialog, the
    // dialog's own loop fires it and the close lets `action` return; a direct check after `action`
    // would come too late.
    QTimer::singleShot(0, [&shown] {
      if (QWidget* modal = QApplication::activeModalWidget()) {
        shown = true;
        modal->close();
      }
    });
    action();
    // When no dialog ran, the timer is still pending here. It must fire before the return, because
    // its lambda holds a reference to the local `shown`.
    QApplication::processEvents();
    return shown;
  }
};

// Replaces the header hook with one fixed line, so the expected texts show where the header goes.
class HeaderLog : public TCircularListBox {
 public:
  using TCircularListBox::TCircularListBox;

 protected:
  void WritePrintHeader(QTextStream& out) override { out << "Case header\n"; }
};

TEST_F(Printing, FormPrintsToAPdfFile) {
  TRootDialogNonKyForm form;
  form.setWindowTitle("Printed form");
  auto* layout = new QVBoxLayout(&form);
  layout->addWidget(new QLabel("Some content", &form));
  form.resize(300, 200);

  const fs::path file = dir_ / "form.pdf";
  QPrinter printer;
  ToPdf(printer, file);
  ASSERT_TRUE(form.PrintFormTo(printer));
  ASSERT_TRUE(fs::exists(file));
  EXPECT_GT(fs::file_size(file), 0u);
  EXPECT_EQ(Head(file, 5), "%PDF-");

  // An output that cannot be opened is a failure, not a silent success.
  QPrinter broken;
  ToPdf(broken, dir_ / "missing" / "form.pdf");
  EXPECT_FALSE(form.PrintFormTo(broken));
}

TEST_F(Printing, LogPrintsHeaderAndSelectedLinesToAPdfFile) {
  HeaderLog box(true);
  for (const char16_t* line : {u"first", u"second", u"third", u"fourth"}) {
    box.Log().AddLine(line, false);
  }
  // Line indices start at 0. The second call adds to the selection, so "second" and "third" end up
  // selected together.
  box.Log().SelectAt(1, false, false);
  box.Log().SelectAt(2, true, false);

  struct Case {
    bool all;
    const char* text;
  };
  for (const Case& c : {Case{false, "Case header\nsecond\nthird\n"},
                        Case{true, "Case header\nfirst\nsecond\nthird\nfourth\n"}}) {
    EXPECT_EQ(box.PrintText(c.all).toStdString(), c.text) << c.all;
  }
  box.Log().UnselectAll();  // nothing selected: every line
  EXPECT_EQ(box.PrintText(false).toStdString(), "Case header\nfirst\nsecond\nthird\nfourth\n");
  // Leaves only "fourth" selected, which the text file written further down must contain after the
  // header.
  box.Log().SelectOnly(3);

  const fs::path pdf = dir_ / "log.pdf";
  QPrinter printer;
  ToPdf(printer, pdf);
  ASSERT_TRUE(box.PrintLinesTo(printer, false));
  ASSERT_TRUE(fs::exists(pdf));
  EXPECT_GT(fs::file_size(pdf), 0u);
  EXPECT_EQ(Head(pdf, 5), "%PDF-");

  QPrinter broken;
  ToPdf(broken, dir_ / "missing" / "log.pdf");
  EXPECT_FALSE(box.PrintLinesTo(broken, false));

  const fs::path txt = dir_ / "log.txt";
  ASSERT_TRUE(box.PrintLinesToFile(QString::fromStdString(txt.string()), false));
  EXPECT_EQ(Head(txt, 100), "Case header\nfourth\n");
  EXPECT_FALSE(box.PrintLinesToFile(QString::fromStdString((dir_ / "missing" / "x.txt").string()),
                                    false));
}

TEST_F(Printing, AutomationModeShowsNoDialogAndPrintsNothing) {
  TKyWidgetMessageSink sink;
  SetKyMessageSink(&sink);
  TRootDialogNonKyForm form;
  TCircularListBox box(true);
  box.Log().AddLine(u"line", false);
  // Starts as true so that the false expected afterwards can only come from PrintForm; it is set
  // to true again before the automation run for the same reason.
  bool printed = true;
  // With a user the form first asks; closing the question prints nothing.
  EXPECT_TRUE(ShowsModal([&] { printed = form.PrintForm(); }));
  EXPECT_FALSE(printed);

  RemotixServerMode = true;
  printed = true;
  EXPECT_FALSE(ShowsModal([&] { printed = form.PrintForm(); }));
  EXPECT_FALSE(printed);
  EXPECT_FALSE(ShowsModal([&] { box.PrintSelection(); }));
}

}  // namespace printing_test
}  // namespace ky
