// `wordprobe WORD` while a copy already runs on the same settings file: the
// new start hands the word to that copy over a local socket beside the copy's
// lock file and ends; the running copy raises its window and searches.
#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>
#include <functional>
#include <string>

class RunningCopyServer : public QObject {
  Q_OBJECT

 public:
  // onWord gets each word handed over (UTF-8).
  explicit RunningCopyServer(std::function<void(const std::string&)> onWord,
                             QObject* parent = nullptr);

  // Listens at path; a socket left by a copy that ended is replaced, which is
  // safe because only the holder of the lock gets here. False when it cannot.
  bool Listen(const QString& path);

 private:
  void OnConnection();

  QLocalServer m_server;
  std::function<void(const std::string&)> m_onWord;
};

// Hands a word to the copy listening at path; false when none takes it within
// a few seconds.
bool HandToRunningCopy(const QString& path, const std::string& word);
