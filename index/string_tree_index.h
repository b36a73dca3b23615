// The document's index object: the work area of index lookups.
#pragma once

class CStringTreeIndex {
 public:
  CStringTreeIndex() = default;
};
