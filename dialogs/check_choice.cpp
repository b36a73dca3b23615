#include "dialogs/check_choice.h"

#include <QCheckBox>
#include <QList>
#include <algorithm>

namespace {

// Connects each box's clicks to the rule; keepOne ticks a box again when the
// click cleared the last ticked one.
void Bind(std::initializer_list<QCheckBox*> boxes, bool keepOne) {
  const QList<QCheckBox*> all(boxes);
  for (QCheckBox* clicked : all) {
    QObject::connect(clicked, &QCheckBox::clicked, clicked, [all, clicked, keepOne](bool ticked) {
      if (ticked) {
        for (QCheckBox* box : all) {
          if (box != clicked) box->setChecked(false);
        }
        return;
      }
      const bool otherTicked = std::any_of(all.begin(), all.end(), [clicked](QCheckBox* box) {
        return box != clicked && box->isChecked();
      });
      if (keepOne && !otherTicked) clicked->setChecked(true);
    });
  }
}

}  // namespace

void MakeAtMostOne(std::initializer_list<QCheckBox*> boxes) {
  Bind(boxes, false);
}

void MakeOneChoice(std::initializer_list<QCheckBox*> boxes) {
  Bind(boxes, true);
}
