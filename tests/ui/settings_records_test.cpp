// The settings file's records and the interlocks of the method options, on
// every file there is: every thirteen-record file read over several starting
// options, every shorter one, the method dialog reading each whole file in
// turn, and every click on an interlocked box from every state a file
// leaves. The checker (settings_read_rule.h) works a whole file out record by
// record.
#include <QCheckBox>
#include <QTest>
#include <cstdio>
#include <vector>

#include "control_state.h"
#include "method_dialog.h"
#include "option_interlocks.h"
#include "program_fixture.h"
#include "settings_read_rule.h"
#include "settings_records.h"

namespace {

constexpr int kRecords = TCalculationOptions::kCount;

// The file of Count records whose bits are Pattern, record 1 in bit 0.
std::string File(unsigned Pattern, int Count = kRecords) {
  std::string bytes;
  for (int k = 0; k < Count; ++k) bytes.push_back((Pattern >> k) & 1 ? '\1' : '\0');
  return bytes;
}

std::string Digits(const TCalculationOptions& o) {
  std::string digits;
  for (bool b : o.ToRecords()) digits.push_back(b ? '1' : '0');
  return digits + (o.cbmadVisible ? " mad shown" : " mad hidden");
}

// Options a program can hold when it reads its file: the defaults, the
// first level off with the levels in between on (as a file can leave them),
// IL off, Reliability alone, full Dabs with the box of Dabs in the M.A.
// method hidden, and no full Dabs with that box shown.
std::vector<TCalculationOptions> Starts() {
  std::vector<TCalculationOptions> starts(6);
  starts[1].cbxil1 = false;
  starts[2].cbIL = false;
  starts[2].cbAllexil = false;
  starts[3].cbminimalabnormality = false;
  starts[4].cbfulldab = true;
  starts[4].cbmadVisible = false;
  starts[5].cbmadVisible = true;
  starts[5].cbfulldab = false;
  starts[5].cbxil1 = false;
  starts[5].cbreliability = false;
  return starts;
}

bool ObeysInterlocks(const TCalculationOptions& o) {
  return (o.cbxil1 || o.cbIL) && (o.cbminimalabnormality || o.cbreliability);
}

TCalculationOptions ShownOptions(const Tfrmmethode& m) { return m.Options(); }

// The settings file written anew rather than over the old one, whose
// truncation would wait for the disk on every one of thousands of files.
void WriteNew(const ProgramFixture& f, const std::string& Bytes) {
  std::remove(f.SettingsPath().c_str());
  f.WriteSettings(Bytes);
}

}  // namespace

class SettingsRecordsTest : public QObject {
  Q_OBJECT
 private slots:
  void everyWholeFileGivesTheRecordsWithTheirInterlocks();
  void bytesAfterTheLastRecordAreIgnored();
  void everyShortFileKeepsWhatItRead();
  void writtenAndReadAgainTheOptionsStay();
  void theDialogReadsEveryWholeFileAsTheRule();
  void everyClickOnAnInterlockedBoxFollowsTheRule();
};

void SettingsRecordsTest::everyWholeFileGivesTheRecordsWithTheirInterlocks() {
  for (const TCalculationOptions& start : Starts()) {
    QVERIFY(ObeysInterlocks(start));
    for (bool hideMad : {false, true}) {
      for (unsigned pattern = 0; pattern < (1u << kRecords); ++pattern) {
        const std::string bytes = File(pattern);
        const SettingsRead read = ApplySettingsRecords(bytes, start, hideMad);
        QVERIFY(read.Complete);
        const TCalculationOptions expected = ExpectedSettingsRead(bytes, start, hideMad);
        if (!SameOptions(read.Options, expected))
          QFAIL(qPrintable(QStringLiteral("file %1 over %2: %3, expected %4")
                               .arg(QString::fromStdString(Digits(ExpectedSettingsRead(bytes, {}, false))))
                               .arg(QString::fromStdString(Digits(start)))
                               .arg(QString::fromStdString(Digits(read.Options)))
                               .arg(QString::fromStdString(Digits(expected)))));
        QVERIFY(ObeysInterlocks(read.Options));
      }
    }
  }
}

void SettingsRecordsTest::bytesAfterTheLastRecordAreIgnored() {
  // Any value other than 0 is a set record, and what follows the
  // thirteenth record is not read.
  const std::string plain = File(0b1011001110101);
  std::string bytes = plain;
  for (char& b : bytes)
    if (b != 0) b = static_cast<char>(0x80);
  bytes += std::string("\0\xff\x01", 3);
  const TCalculationOptions start;
  QVERIFY(SameOptions(ApplySettingsRecords(bytes, start, false).Options,
                      ApplySettingsRecords(plain, start, false).Options));
}

void SettingsRecordsTest::everyShortFileKeepsWhatItRead() {
  // A file that ends early applies its records and leaves the rest as they
  // are: the options are those of the whole file that goes on with the
  // records they then hold.
  for (const TCalculationOptions& start : Starts()) {
    for (bool hideMad : {false, true}) {
      QVERIFY(SameOptions(ApplySettingsRecords("", start, hideMad).Options, start));
      for (int count = 1; count < kRecords; ++count) {
        for (unsigned pattern = 0; pattern < (1u << count); ++pattern) {
          const std::string bytes = File(pattern, count);
          const SettingsRead read = ApplySettingsRecords(bytes, start, hideMad);
          QVERIFY(!read.Complete);
          QVERIFY(ObeysInterlocks(read.Options));
          const std::string whole = bytes + SettingsRecords(read.Options).substr(bytes.size());
          QVERIFY2(SameOptions(read.Options, ExpectedSettingsRead(whole, start, hideMad)),
                   qPrintable(QString::fromStdString(Digits(read.Options))));
        }
      }
    }
  }
}

void SettingsRecordsTest::writtenAndReadAgainTheOptionsStay() {
  // What a program writes at exit, the next one started reads as it was.
  const TCalculationOptions defaults;
  for (bool hideMad : {false, true}) {
    for (unsigned pattern = 0; pattern < (1u << kRecords); ++pattern) {
      const TCalculationOptions first = ApplySettingsRecords(File(pattern), defaults, hideMad).Options;
      const SettingsRead next = ApplySettingsRecords(SettingsRecords(first), defaults, hideMad);
      QVERIFY(next.Complete);
      QVERIFY(SameOptions(next.Options, first));
    }
  }
}

void SettingsRecordsTest::theDialogReadsEveryWholeFileAsTheRule() {
  // One program reads every file in turn, each over what the one before left.
  ProgramFixture f;
  Tfrmmethode& m = f.Start(std::nullopt).Method();
  f.Desktop.Messages.clear();
  for (unsigned pattern = 0; pattern < (1u << kRecords); ++pattern) {
    const TCalculationOptions before = ShownOptions(m);
    const std::string bytes = File(pattern);
    WriteNew(f, bytes);
    m.LoadSettings();
    const TCalculationOptions after = ShownOptions(m);
    QVERIFY2(SameOptions(after, ExpectedSettingsRead(bytes, before, false)),
             qPrintable(QString::fromStdString(Digits(before) + " read " + Digits(after))));
    QCOMPARE(OwnEnabled(m.cbAllexil), after.cbxil1);
  }
  QVERIFY(f.Desktop.Messages.empty());
}

void SettingsRecordsTest::everyClickOnAnInterlockedBoxFollowsTheRule() {
  // Every state that the five level and strategy records leave, with full
  // Dabs on and off; a click on each interlocked box.
  ProgramFixture f;
  Tfrmmethode& m = f.Start(std::nullopt).Method();
  const std::vector<int> boxes{kFirstLevelRecord, kBetweenLevelsRecord, kILRecord,
                               kMinimalAbnormalityRecord, kReliabilityRecord, kFullDabsRecord};
  for (unsigned pattern = 0; pattern < (1u << 5); ++pattern) {
    for (bool fullDabs : {false, true}) {
      for (int box : boxes) {
        WriteNew(f, File(pattern | (fullDabs ? 1u << kFullDabsRecord : 0u) |
                             1u << 8 /* split */ | 1u << 7 /* hide */));
        m.LoadSettings();
        TCalculationOptions expected = ShownOptions(m);
        QCheckBox* clicked = m.Records()[static_cast<std::size_t>(box)];
        if (!OwnEnabled(clicked)) continue;  // the levels in between without the first level
        SetOption(expected, box, !clicked->isChecked());
        clicked->click();
        QVERIFY2(SameOptions(ShownOptions(m), expected),
                 qPrintable(QString::fromStdString(Digits(ShownOptions(m)) + " expected " +
                                                   Digits(expected))));
        QVERIFY(ObeysInterlocks(ShownOptions(m)));
        QCOMPARE(OwnEnabled(m.cbAllexil), m.cbxil1->isChecked());
      }
    }
  }
}

QTEST_MAIN(SettingsRecordsTest)
#include "settings_records_test.moc"
