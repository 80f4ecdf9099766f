// Printing a diagram to PDF: the pages of a page grid in order, one chosen page alone, and a
// printer that cannot start reported with the window's settings restored.
#include <gtest/gtest.h>

#include <QFile>
#include <QPrinter>
#include <QRegularExpression>

#include "oneline/OnelineTestSupport.h"
#include "oneline/Shapes.h"
#include "oneline/forms/OnelinePrinting.h"
#include "support/TestMessageSinks.h"
#include "support/TestTempPath.h"

namespace ky::oneline_printing_test {

using namespace ky::oneline_test;

// Prints diagrams to temporary PDF files and checks the reported page names against the pages
// found in the file, along with the window state that printing has to put back. Pages are counted
// by searching the raw bytes for page objects; the pattern wants a character other than s after
// the word, so the page tree's own /Pages entry does not count. A file that cannot be opened gives
// -1, which no expected count equals.
int PdfPageCount(const std::string& file) {
  QFile pdf(QString::fromStdString(file));
  if (!pdf.open(QIODevice::ReadOnly)) return -1;
  const QByteArray bytes = pdf.readAll();
  return static_cast<int>(QString::fromLatin1(bytes).count(QRegularExpression("/Type\\s*/Page[^s]")));
}

// The temporary name is fixed when the object is built, so a test can print to the printer and
// then read the same file back.
struct TPdf {
  explicit TPdf(const std::string& name) : file(test::UniqueTempPath(name).string()) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(file));
    printer.setResolution(100);
  }
  std::string file;
  QPrinter printer;
};

TEST(OnelinePrintingTest, PageGridsPrintTheirSelectedPagesInOrder) {
  auto window = NewWindow();
  window->AddObject(std::make_unique<TRectangleObject>(window.get(), KyObjectModeIdle, 50, 50, 20, 40, 1, 5));
  const double centreX = window->ViewCenterX(), zoom = window->Zoom;
  TPrintOptions options;
  options.GridSize = 2;
  options.PrintTitleBar = true;
  TPdf pdf("grid.pdf");
  const TOnelinePrintResult all = PrintOnelineDiagram(*window, pdf.printer, options);
  ASSERT_TRUE(all.Ok) << all.Error;
  // The letter is the column and the number the row; the pages go along a row before the next one
  // starts.
  EXPECT_EQ(all.Pages, (std::vector<std::string>{"A-1", "B-1", "A-2", "B-2"}));
  EXPECT_EQ(PdfPageCount(pdf.file), 4);
  EXPECT_DOUBLE_EQ(window->Zoom, zoom);
  EXPECT_NEAR(window->ViewCenterX(), centreX, 1e-9);
  EXPECT_FALSE(window->Printing);

  for (auto& column : options.PrintPage) column.fill(false);
  // Indexed by column, then row: column 0 is A and row 1 is the second, hence A-2.
  options.PrintPage[0][1] = true;
  TPdf single("single.pdf");
  const TOnelinePrintResult one = PrintOnelineDiagram(*window, single.printer, options);
  EXPECT_EQ(one.Pages, std::vector<std::string>{"A-2"});
  EXPECT_EQ(PdfPageCount(single.file), 1);
}

TEST(OnelinePrintingTest, APrinterThatCannotStartIsReportedAndRestoresTheWindow) {
  test::TQueuedAnswerSink sink;
  IKyMessageSink* previous = SetKyMessageSink(&sink);
  auto window = NewWindow();
  window->BackgroundColor = 0x123456;
  TPrintOptions options;
  QPrinter printer;
  printer.setOutputFormat(QPrinter::PdfFormat);
  // The folder does not exist, so the printer has nowhere to write and cannot start.
  printer.setOutputFileName("/nonexistent-folder/for/printing.pdf");
  printer.setPageOrientation(QPageLayout::Portrait);
  const TOnelinePrintResult result = PrintOnelineDiagram(*window, printer, options);
  // Put back before the assertions, since a failing ASSERT returns at once and would leave the
  // program pointing at a local sink.
  SetKyMessageSink(previous);
  EXPECT_FALSE(result.Ok);
  EXPECT_TRUE(result.Pages.empty());
  ASSERT_EQ(sink.boxes.size(), 1u);
  EXPECT_EQ(window->BackgroundColor, 0x123456);
  EXPECT_FALSE(window->Printing);
  EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Portrait);
}

}  // namespace ky::oneline_printing_test
