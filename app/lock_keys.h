// The lock keys the status bar shows: read from the X server's keyboard
// indicators where there is one; elsewhere no lock is known and none shows.
#pragma once

struct LockKeys {
  bool kana = false;
  bool caps = false;
  bool num = false;
  bool scroll = false;
};

LockKeys CurrentLockKeys();
