#!/usr/bin/python3
# The program's way into a running Calc: it connects through the office suite's UNO bridge to
# the Calc that accepts the connection given, carries out one request and ends.
#
# The request is one JSON object on the standard input:
#   {"connection": "pipe,name=korvanto;urp;", "action": ...}
# with the action
#   "documents"  the open spreadsheet documents, in the desktop's frame order;
#   "send"       one table into a document: "document" (its index in that order, -1 for a new
#                document), "title" (the title it had when listed), "sheet" (the sheet's name),
#                "existing" (true: the document's sheet of that name; false: a new sheet of
#                that name, put first, or the only sheet of a new document), "cells" (rows of
#                numbers and texts), "text" (the columns that get the text number format);
#   "workbook"   tables into the workbook file "workbook", opened in Calc (a document Calc
#                has open already is taken as it is): "sheets" is a list of tables, each with
#                "sheet", "cells", "text" and "where" ("first": a sheet whose name equals it
#                once trimmed and upper-cased, else a new sheet put first; "last": the same,
#                else a new sheet put last); then the sheet "activate" becomes the active one
#                when the document has it. The document is neither saved nor closed.
#
# The answer is lines of tab-separated fields on the standard output (a field's backslash,
# tab, line feed and carriage return written as \\, \t, \n and \r):
#   "document", title; then a "sheet", name line for each of its sheets (documents);
#   "ok" and, for send and workbook, the document's title and, for send, the sheet's name;
#   "absent", reason: no Calc accepts the connection (an empty reason), the connection cannot be
#             used or the bridge is not installed (exit 3);
#   "error", reason: Calc was reached but the request failed (exit 1).
import json
import os
import sys


def field(text):
    return (str(text).replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n")
            .replace("\r", "\\r"))


def say(*fields):
    sys.stdout.write("\t".join(field(f) for f in fields) + "\n")


def reason_of(error):
    message = getattr(error, "Message", None)
    text = message if message else str(error)
    return text.splitlines()[0] if text else type(error).__name__


SPREADSHEET = "com.sun.star.sheet.SpreadsheetDocument"


def spreadsheets(desktop):
    documents = []
    frames = desktop.getFrames()
    for i in range(frames.getCount()):
        frame = frames.getByIndex(i)
        controller = frame.getController()
        model = controller.getModel() if controller is not None else None
        if model is not None and model.supportsService(SPREADSHEET):
            documents.append((frame.Title, model))
    return documents


def title_of(document):
    return document.getCurrentController().getFrame().Title


def same_name(a, b):
    return a.strip().upper() == b.strip().upper()


def put(document, sheet, cells, text):
    """The sheet made active, emptied and filled from A1 on."""
    import uno
    document.getCurrentController().setActiveSheet(sheet)
    sheet.clearContents(1023)
    columns = sheet.getColumns()
    if any(text):
        locale = uno.createUnoStruct("com.sun.star.lang.Locale")
        key = document.getNumberFormats().getStandardFormat(256, locale)
        for c, is_text in enumerate(text):
            if is_text and c < columns.getCount():
                columns.getByIndex(c).NumberFormat = key
    rows = sheet.getRows().getCount()
    cells = [row[:columns.getCount()] for row in cells[:rows]]
    width = max((len(row) for row in cells), default=0)
    if width == 0:
        return
    data = tuple(tuple(row) + ("",) * (width - len(row)) for row in cells)
    sheet.getCellRangeByPosition(0, 0, width - 1, len(data) - 1).setDataArray(data)


def new_document(desktop):
    """A new spreadsheet document with one sheet."""
    document = desktop.loadComponentFromURL("private:factory/scalc", "_blank", 8, ())
    sheets = document.getSheets()
    while sheets.getCount() > 1:
        sheets.removeByName(sheets.getByIndex(0).getName())
    return document


def send(desktop, request):
    name = request["sheet"]
    index = int(request.get("document", -1))
    if index < 0:
        document = new_document(desktop)
        sheet = document.getSheets().getByIndex(0)
        sheet.setName(name)
    else:
        documents = spreadsheets(desktop)
        if index >= len(documents) or documents[index][0] != request.get("title", ""):
            say("error", "The Calc document \"%s\" is no longer open." % request.get("title", ""))
            return 1
        document = documents[index][1]
        sheets = document.getSheets()
        if not request.get("existing", False):
            sheets.insertNewByName(name, 0)
        if not sheets.hasByName(name):
            say("error", "The Calc document \"%s\" has no sheet \"%s\"." % (documents[index][0], name))
            return 1
        sheet = sheets.getByName(name)
    put(document, sheet, request.get("cells", []), request.get("text", []))
    say("ok", title_of(document), sheet.getName())
    return 0


def workbook(desktop, request):
    import uno
    path = os.path.abspath(request["workbook"])
    document = desktop.loadComponentFromURL(uno.systemPathToFileUrl(path), "_default", 0, ())
    if document is None or not document.supportsService(SPREADSHEET):
        say("error", "Calc did not open %s as a spreadsheet." % path)
        return 1
    sheets = document.getSheets()

    def find(name):
        for present in sheets.getElementNames():
            if same_name(present, name):
                return sheets.getByName(present)
        return None

    for table in request.get("sheets", []):
        name = table["sheet"]
        sheet = find(name)
        if sheet is None:
            sheets.insertNewByName(name, sheets.getCount() if table.get("where") == "last" else 0)
            sheet = sheets.getByName(name)
        put(document, sheet, table.get("cells", []), table.get("text", []))
    active = find(request["activate"]) if request.get("activate") else None
    if active is not None:
        document.getCurrentController().setActiveSheet(active)
    say("ok", title_of(document))
    return 0


def main():
    try:
        request = json.load(sys.stdin)
    except ValueError as error:
        say("error", "The request cannot be read: %s" % error)
        return 1
    try:
        import uno
        from com.sun.star.connection import NoConnectException
    except ImportError:
        say("absent", "the office suite's Python bridge (python3-uno) is not installed")
        return 3
    connection = request.get("connection", "").strip().rstrip(";")
    if ";" not in connection:
        connection += ";urp"
    try:
        local = uno.getComponentContext()
        resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
        manager = resolver.resolve("uno:%s;StarOffice.ServiceManager" % connection)
    except NoConnectException:
        say("absent", "")
        return 3
    except Exception as error:  # a connection text the bridge does not take
        say("absent", "the connection \"%s\" cannot be used: %s" % (request.get("connection", ""), reason_of(error)))
        return 3
    try:
        context = manager.getPropertyValue("DefaultContext")
        desktop = manager.createInstanceWithContext("com.sun.star.frame.Desktop", context)
        action = request.get("action")
        if action == "documents":
            for title, document in spreadsheets(desktop):
                say("document", title)
                for name in document.getSheets().getElementNames():
                    say("sheet", name)
            say("ok")
            return 0
        if action == "send":
            return send(desktop, request)
        if action == "workbook":
            return workbook(desktop, request)
        say("error", "Unknown request \"%s\"." % action)
        return 1
    except Exception as error:
        say("error", reason_of(error))
        return 1


if __name__ == "__main__":
    status = main()
    # Ends without the interpreter's own shutdown, which can crash while the bridge's
    # connection is still being taken down; everything is said by then.
    sys.stdout.flush()
    os._exit(status)
