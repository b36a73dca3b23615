// The colour and font records of the settings file.
#include <QTest>

#include "engine/narudic_app.h"
#include "platform/profile_file.h"
#include "support/recording_front_end.h"
#include "support/temp_dir.h"
#include "common/color_setting.h"
#include "common/font_setting.h"

namespace {

// Members are built in this order and destroyed in reverse: profile needs the folder's path, and
// app is given both profile and ui, so app has to stay last.
struct Settings {
  TempDir dir;
  ProfileFile profile{dir.Path() + "NARUDIC.INI"};
  RecordingFrontEnd ui;
  CNarudicApp app{profile, ui};
};

}  // namespace

class ColorFontSettingTest : public QObject {
  Q_OBJECT

 private slots:
  void defaultColoursAreInverseVideo();
  void highlightFollowsTheStoredColours();
  void colourTexts_data();
  void colourTexts();
  void defaultFontRecord();
  void fontRecordRoundTrip();
  void emptyFontRecordLoadsNothing();
  void shortFontRowKeepsTheOtherFields();
};

// Nothing is stored yet, so these are the built-in colours; the highlight pair is the plain pair
// swapped.
void ColorFontSettingTest::defaultColoursAreInverseVideo() {
  Settings s;
  const ViewColors colors = LoadViewColors(s.app);
  QCOMPARE(colors.back, RGB(255, 255, 255));
  QCOMPARE(colors.text, RGB(0, 0, 0));
  QCOMPARE(colors.highlightText, RGB(255, 255, 255));
  QCOMPARE(colors.highlightBack, RGB(0, 0, 0));
}

// With just the background stored, the highlight text takes that colour while the highlight
// background keeps the default text colour, black. Once HlTxtColor has a value of its own, that
// value wins over the derived one.
void ColorFontSettingTest::highlightFollowsTheStoredColours() {
  Settings s;
  CColorSetting setting(s.app);
  QVERIFY(setting.Write("Color", "BkColor", RGB(0, 0, 255)));
  // A COLORREF holds red in its lowest byte and blue in the third, so pure blue is 255 * 65536 =
  // 16711680.
  QCOMPARE(s.app.GetProfileString("Color", "BkColor"), std::string("16711680"));
  ViewColors colors = LoadViewColors(s.app);
  QCOMPARE(colors.highlightText, RGB(0, 0, 255));  // blue on black
  QCOMPARE(colors.highlightBack, RGB(0, 0, 0));
  setting.Write("Color", "HlTxtColor", RGB(1, 2, 3));
  colors = LoadViewColors(s.app);
  QCOMPARE(colors.highlightText, RGB(1, 2, 3));
}

// The prefix picks the base (0x for sixteen, a leading 0 for eight, so 010 is 8), reading ends at
// the first character that does not fit, and a text with no number at its start gives 0. The -1
// wraps to all 32 bits set.
void ColorFontSettingTest::colourTexts_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<uint>("colour");
  QTest::newRow("decimal") << "16777215" << uint(0xFFFFFF);
  QTest::newRow("hexadecimal") << "0xFF" << uint(255);
  QTest::newRow("octal") << "010" << uint(8);
  QTest::newRow("not a number") << "red" << uint(0);
  QTest::newRow("leading digits") << "65280 and more" << uint(0xFF00);
  QTest::newRow("negative") << "-1" << uint(0xFFFFFFFF);
}

void ColorFontSettingTest::colourTexts() {
  QFETCH(QString, text);
  QFETCH(uint, colour);
  Settings s;
  s.app.WriteProfileString("Color", "TxtColor", text.toStdString());
  // Neither 12345 nor a colour made of nines is among the expected values, so a Read that left the
  // variable alone or fell back on its default would fail, also for "red", where 0 is expected.
  COLORREF read = 12345;
  QVERIFY(CColorSetting(s.app).Read("Color", "TxtColor", read, 9, 9, 9));
  QCOMPARE(read, COLORREF{colour});
  QCOMPARE(ParseColorText(text.toStdString()), COLORREF{colour});
}

// Load succeeds although no record was stored, and fills in the whole default font. The 77 shows
// that the colour is set as well and does not just happen to be 0.
void ColorFontSettingTest::defaultFontRecord() {
  Settings s;
  LOGFONT font;
  COLORREF colour = 77;
  QVERIFY(CFontSetting(s.app).Load("Font", "Text", font, colour));
  QCOMPARE(font.height, -13);
  QCOMPARE(font.weight, 400);
  QCOMPARE(int(font.charSet), 128);
  QCOMPARE(int(font.outPrecision), 1);
  QCOMPARE(int(font.clipPrecision), 2);
  QCOMPARE(int(font.quality), 1);
  QCOMPARE(int(font.pitchAndFamily), 1);
  QCOMPARE(font.faceName, std::string("FixedSys"));
  QCOMPARE(colour, COLORREF{0});
}

void ColorFontSettingTest::fontRecordRoundTrip() {
  Settings s;
  LOGFONT saved;
  saved.height = -20;
  saved.width = 9;
  saved.escapement = 1;
  saved.orientation = 2;
  saved.weight = 700;
  saved.italic = 1;
  saved.underline = 1;
  saved.strikeOut = 1;
  saved.charSet = 128;
  saved.outPrecision = 3;
  saved.clipPrecision = 4;
  saved.quality = 2;
  saved.pitchAndFamily = 49;
  // Code page 932 bytes: three single-byte letters and four two-byte characters, 11 bytes in all.
  saved.faceName = "IPA\x83\x53\x83\x56\x83\x62\x83\x4e";  // IPAゴシック
  CFontSetting setting(s.app);
  QVERIFY(setting.Save("Font", "Text", saved, RGB(10, 20, 30)));
  // Thirteen font fields in the order assigned above, then the colour as one number: 30 * 65536 +
  // 20 * 256 + 10 = 1971210. The face name is not in the row; it has its own key, TextFontFace.
  QCOMPARE(s.app.GetProfileString("Font", "TextFont"),
           std::string("-20 9 1 2 700 1 1 1 128 3 4 2 49 1971210"));
  LOGFONT loaded;
  COLORREF colour = 0;
  QVERIFY(setting.Load("Font", "Text", loaded, colour));
  QVERIFY(loaded == saved);
  QCOMPARE(colour, RGB(10, 20, 30));

  // The face name holds at most 31 bytes.
  s.app.WriteProfileString("Font", "TextFontFace", std::string(40, 'F'));
  // Of the 40 bytes stored, the first 31 are kept; the rest is cut off without Load failing.
  QVERIFY(setting.Load("Font", "Text", loaded, colour));
  QCOMPARE(loaded.faceName, std::string(31, 'F'));
}

// When Load answers false it must leave font and colour as the caller had them; 5, "kept" and 42
// are there to reveal a partial write.
void ColorFontSettingTest::emptyFontRecordLoadsNothing() {
  Settings s;
  s.app.WriteProfileString("Font", "TextFont", "");
  LOGFONT font;
  font.height = 5;
  font.faceName = "kept";
  COLORREF colour = 42;
  QVERIFY(!CFontSetting(s.app).Load("Font", "Text", font, colour));
  QCOMPARE(font.height, 5);
  QCOMPARE(font.faceName, std::string("kept"));
  QCOMPARE(colour, COLORREF{42});
}

// Four numbers are read before the x stops the row. Load still succeeds, and the weight and
// colour, whose places lie at or behind the x, keep the caller's values. The face name does not
// depend on the row's length.
void ColorFontSettingTest::shortFontRowKeepsTheOtherFields() {
  Settings s;
  s.app.WriteProfileString("Font", "TextFont", "-16 0 0 0 x 1");
  LOGFONT font;
  font.weight = 300;
  font.italic = 1;
  COLORREF colour = 42;
  QVERIFY(CFontSetting(s.app).Load("Font", "Text", font, colour));
  QCOMPARE(font.height, -16);
  QCOMPARE(font.weight, 300);  // the row ends at the first text that is no number
  QCOMPARE(int(font.italic), 1);
  QCOMPARE(colour, COLORREF{42});
  QCOMPARE(font.faceName, std::string("FixedSys"));
}

QTEST_MAIN(ColorFontSettingTest)
#include "color_font_setting_test.moc"
