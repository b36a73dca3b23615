/*
 * Shows the search results as read-only text and copies all or a selected part of it to the
 * clipboard, or passes on to the caller's save routine. The text is made once, when the dialog is
 * built, and both copy buttons work on the text box through its selection, so what is copied is
 * what the box holds. Copying everything closes the dialog; the other two buttons leave it open.
 */
#include "dialogs/copy_dlg.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

#include "dialogs/dialog_units.h"
#include "engine/copy_text.h"
#include "engine/narudic_app.h"
#include "engine/narudic_doc.h"
#include "platform/cp932.h"

namespace {

constexpr const char* kTransferred = "転送完了(^_^)";

// The copy text as the edit box shows it: one entry a line, the platform's
// line ends.
QString DisplayText(const std::string& cp932) {
  QString text = QString::fromStdString(Cp932ToUtf8(cp932));
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return text;
}

}  // namespace

// app and doc are kept by reference and must outlive the dialog. saveModified is called without a
// check, so it must hold a function.
CCopyDlg::CCopyDlg(CNarudicApp& app, CNarudicDoc& doc, std::function<void()> saveModified,
                   const QFont& textFont, QWidget* parent)
    : QDialog(parent), m_app(app), m_doc(doc), m_saveModified(std::move(saveModified)) {
  DialogTemplate layout(this, QStringLiteral("コピー"), 390, 210);
  QPushButton* all = layout.DefaultButton(1, QStringLiteral("すべてｺﾋﾟｰ"), 330, 5, 52, 14);
  QPushButton* part = layout.Button(189, QStringLiteral("一部ｺﾋﾟｰ"), 335, 20, 50, 14);
  QPushButton* file = layout.Button(190, QStringLiteral("ﾌｧｲﾙに"), 335, 35, 50, 14);

  // Read-only, yet with a caret that scrolls the text both ways; no wrapping
  // and no scroll bars.
  m_text = new QPlainTextEdit(this);
  DialogTemplate::Name(m_text, 140);
  layout.Place(m_text, 5, 5, 315, 200);
  m_text->setReadOnly(true);
  // Has to come after setReadOnly, which sets these flags itself and would drop the keyboard
  // selection that gives the caret.
  m_text->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
  m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
  m_text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_text->setFrameShape(QFrame::Box);
  m_text->setFont(textFont);

  m_notice = layout.Label(127, QString(), 335, 55, 50, 150);
  m_notice->setWordWrap(true);
  m_notice->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  // leftOut means that the text is not complete. The notice then says that the results exceed 32
  // KB and points to the file button, because CopyAll can copy only what is in the box.
  const CopyText copy = MakeCopyText(m_doc.Results());
  if (copy.leftOut) {
    m_notice->setText(QStringLiteral(
        "32KBを越えました。クリップボード経由ではすべてのデータの転送は不可能です。ファイル経由を"
        "ご利用ください。"));
  }
  m_text->setPlainText(DisplayText(copy.text));

  connect(all, &QPushButton::clicked, this, &CCopyDlg::CopyAll);
  connect(part, &QPushButton::clicked, this, &CCopyDlg::CopyPart);
  connect(file, &QPushButton::clicked, this, &CCopyDlg::ToFile);
}

void CCopyDlg::PutOnClipboard() {
  QString text = m_text->textCursor().selectedText();
  // Qt's selectedText separates lines with U+2029 instead of a newline, which other programs would
  // not take as a line end.
  text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  QApplication::clipboard()->setText(text);
}

void CCopyDlg::CopyAll() {
  // PutOnClipboard copies the current selection, so everything must be selected first; this
  // replaces a selection the user had made.
  m_text->selectAll();
  PutOnClipboard();
  m_app.Ui().MessageBox(kTransferred, kAppTitle, MsgButtons::Ok);
  accept();
}

void CCopyDlg::CopyPart() {
  // Without this check an empty selection would replace the clipboard's content with an empty
  // text.
  if (!m_text->textCursor().hasSelection()) {
    m_app.Complain("転送するテキストが選択されていません(-_-ﾒ)ﾅﾒﾀﾗｲｶﾝｾﾞﾖ");
    return;
  }
  PutOnClipboard();
  // There is no accept() here, so the user can go on to copy another part.
  m_app.Ui().MessageBox(kTransferred, kAppTitle, MsgButtons::Ok);
}

void CCopyDlg::ToFile() {
  // Unchanged results need no saving, and the prompt would only ask about nothing.
  if (m_doc.IsModified()) m_saveModified();
}

void RunCopyDialog(QWidget* parent, CNarudicApp& app, CNarudicDoc& doc,
                   std::function<void()> saveModified, const QFont& textFont) {
  // The dialog lives on the stack and exec() returns only when it is closed, so the references it
  // holds need to last no longer than this call.
  CCopyDlg dialog(app, doc, std::move(saveModified), textFont, parent);
  dialog.exec();
}
