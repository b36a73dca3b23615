/*
 * Compares a fresh stat result with the one kept from the last call, then keeps the fresh one, so
 * that a change is reported once.
 */
#include "common/file_identity.h"

#include <sys/stat.h>

bool FileIdentityWatch::Changed() {
  struct stat st {};
  const bool exists = stat(m_path.c_str(), &st) == 0;
  // A file missing at both calls counts as unchanged; its old fields are not compared.
  const bool same =
      m_seen && exists == m_exists &&
      (!exists || (st.st_dev == m_dev && st.st_ino == m_ino && st.st_size == m_size &&
                   st.st_mtim.tv_sec == m_mtime.tv_sec && st.st_mtim.tv_nsec == m_mtime.tv_nsec));
  m_seen = true;
  m_exists = exists;
  if (exists) {
    m_dev = st.st_dev;
    m_ino = st.st_ino;
    m_size = st.st_size;
    m_mtime = st.st_mtim;
  }
  return !same;
}
