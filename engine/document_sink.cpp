#include "engine/document_sink.h"

#include <algorithm>
#include <optional>
#include <string>

#include "engine/narudic_app.h"
#include "engine/narudic_doc.h"
#include "index/index_search.h"
#include "platform/cp932.h"
#include "platform/encoding_sniff.h"
#include "rules/result_entry.h"

namespace {

// A path as a shell takes it: as it stands when it holds nothing a shell
// reads otherwise, else in single quotes.
std::string ShellWord(const std::string& text) {
  const bool plain = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("/._-+,:@%").find(c) != std::string_view::npos ||
           static_cast<unsigned char>(c) >= 0x80;
  });
  if (plain) return text;
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

std::string ForeignEncodingNotice(std::string_view cp932Path, TextEncoding encoding) {
  const std::string path = Cp932ToUtf8(cp932Path);
  return path + " は " + std::string(TextEncodingName(encoding)) +
         " のテキストで、このままでは正しく検索できません。変換するには: "
         "wordprobe-import --out 変換後のファイル " +
         ShellWord(path);
}

DocumentSink::DocumentSink(CNarudicDoc& doc, Kind kind, int hitsPerRefresh)
    : m_doc(doc), m_kind(kind), m_hitsPerRefresh(std::max(1, hitsPerRefresh)) {
  // Every hitsPerRefresh-th entry of the list, as if counted from its first.
  m_untilRefresh = m_hitsPerRefresh - static_cast<int>(doc.Results().GetCount() %
                                                       static_cast<size_t>(m_hitsPerRefresh));
}

bool DocumentSink::Entry(const FoundLine& line) {
  CResultList& results = m_doc.Results();
  const size_t size = EntrySize(line);
  WriteEntry(results.AddTailRoom(size), line);
  return m_kind == Kind::kIndex || Counted(1);
}

EntryRenderer* DocumentSink::Renderer() {
  return m_kind == Kind::kScan ? this : nullptr;
}

void DocumentSink::Render(std::string_view text, std::string& out) const {
  out.append(text);
  out.append("\r\n");
}

bool DocumentSink::RenderedEntries(const RenderedChunk& chunk) {
  if (chunk.tagForm) {
    // The tag needs the line number, which only the delivery knows.
    return chunk.ForEach([this](FoundLine line, std::string_view rendered) {
      line.text = rendered.substr(0, rendered.size() - 2);
      return Entry(line);
    });
  }
  size_t done = 0;
  size_t start = 0;  // in chunk.bytes, of entry `done`
  while (done < chunk.pieces.size()) {
    const size_t count = std::min(chunk.pieces.size() - done, static_cast<size_t>(m_untilRefresh));
    const std::span<const FoundPiece> run = chunk.pieces.subspan(done, count);
    m_doc.Results().AddTailRun(chunk.bytes.data() + start, count,
                               [&](size_t i) { return run[i].textEnd - start; });
    start = run.back().textEnd;
    done += count;
    if (!Counted(count)) return false;
  }
  return true;
}

bool DocumentSink::Counted(size_t entries) {
  m_doc.SetModifiedFlag(true);
  // The refresh counts hits over the whole search, not per file. The front end
  // may gather the update into the next turn of its event loop, which this
  // pump can be.
  m_untilRefresh -= static_cast<int>(entries);
  if (m_untilRefresh != 0) return true;
  m_untilRefresh = m_hitsPerRefresh;
  UpdateViews();
  m_doc.App().Ui().PumpOneMessage();
  return !Stopped();
}

void DocumentSink::FileBegins(std::string_view path) {
  CheckEncoding(path);
  if (m_kind == Kind::kIndex) {
    UpdateViews();
  } else {
    // Set for every file: a folder of small files would otherwise lay the
    // window titles out thousands of times a second.
    m_doc.StoreTitle(ScanTitle(m_doc.m_savedTitle, path));
    m_doc.App().Ui().RequestTitleUpdate(m_doc);
  }
}

bool DocumentSink::KeepGoing() {
  m_doc.App().Ui().PumpOneMessage();
  return !Stopped();
}

void DocumentSink::Problem(SearchProblem problem) {
  switch (problem) {
    case SearchProblem::kIndexVersion:
      m_doc.App().Ui().MessageBox(kIndexVersionMessage, kAppTitle, MsgButtons::Ok);
      break;
    case SearchProblem::kFileListFailed:
      m_doc.App().Complain(kFileListFailedMessage);
      break;
  }
}

void DocumentSink::IndexOutOfDate(const StaleIndexFile& file) {
  m_doc.App().Ui().MessageBox(IndexOutOfDateMessage(file), kAppTitle, MsgButtons::Ok);
}

void DocumentSink::IndexSearchBegins() {
  m_doc.SetTitle(IndexSearchTitle(m_doc.m_savedTitle));
  m_kind = Kind::kIndex;
}

bool DocumentSink::FileDone() {
  UpdateViews();
  return m_doc.App().m_stop != 1;
}

bool DocumentSink::Stopped() {
  if (m_doc.App().m_stop != 1) return false;
  UpdateViews();
  return true;
}

void DocumentSink::UpdateViews() {
  m_doc.App().Ui().RequestViewUpdate(m_doc);
}

void DocumentSink::CheckEncoding(std::string_view path) {
  CNarudicApp& app = m_doc.App();
  if (!app.m_encodingChecked.emplace(path).second) return;
  const std::optional<TextEncoding> encoding = SniffFileEncoding(path);
  if (encoding && *encoding != TextEncoding::kCp932) {
    app.Ui().ShowStatusText(ForeignEncodingNotice(path, *encoding));
  }
}
