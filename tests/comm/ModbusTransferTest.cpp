// The Modbus transfer against simulated instruments on a pseudo-terminal:
// configurations written and read back through the database, speed and
// address detection, the module check, the failures of the line, cancel,
// and a network of instruments.
#include "ResourceText.h"
#include "SerialTestSupport.h"
#include "CAlarm.h"
#include "CCollDatiSetup.h"
#include "CCommConfig.h"
#include "CDisplay.h"
#include "CFiltroDigitale.h"
#include "CInOutScale.h"
#include "CLinearize.h"
#include "CModInstr.h"
#include "CNetworkAddMsgSetup.h"
#include "CRangeGKP.h"
#include "CRangeMVAHVA.h"
#include "CRangeMVZ.h"
#include "CRangeWP12.h"
#include "CScaleMisuraDisplay.h"
#include "CSerialComm.h"
#include "CTapiComm.h"
#include "FSerialProgSetup.h"
#include "InstrumentSimulator.h"
#include "ModbusTransfer.h"
#include "MsgBox.h"
#include "SettingsStore.h"
#include "PtyPair.h"
#include "SerialControl.h"
#include "SerialPorts.h"
#include "StringTable.h"
#include "TraceCapture.h"
#include "WindowTimer.h"

#include "../model/CollectionTestSupport.h"
#include "../model/ModelDatabase.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using colltest::Modules;
using testsim::InstrumentSimulator;

namespace {

// Id under which Store saves a configuration unless told otherwise, and which the write tests pass
// to Run as the configuration to send.
constexpr std::int32_t kConfigId = 10;

// A configuration as the wizard leaves it: values set, and on the modules
// with a range table channel A's electrical scale being the chosen range.
struct Configuration {
    // Name printed by PrintTo for the parameterized tests.
    const char *what;
    // Module layout that Build turns into the module coding through colltest::Coding.
    Modules modules;
    // Sets the family's own values; Build calls it after the shared values and before the coding
    // is set.
    std::function<void(CCollDatiSetup &)> set;
};

// googletest finds this by argument-dependent lookup and prints the configuration's name in test
// names and failures instead of its bytes.
void PrintTo(const Configuration &c, std::ostream *os)
{
    *os << c.what;
}

// Sets the display (measure) scale: decimal point, bounds and the linearization flag, which the
// configurations with a curve set to 1.
void SetDisplayScale(CInOutScale &scale, std::int32_t dp, std::int32_t lo, std::int32_t hi, std::int16_t lin)
{
    scale.SetMeasureDigitalPoint(dp);
    scale.SetMinMeasureScale(lo);
    scale.SetMaxMeasureScale(hi);
    scale.SetLinearizzazione(lin);
}

// Fills n curve points on straight steps, point i being (i*inStep, i*outStep): SetCurve(curve, 3,
// 900, 500) gives (0,0), (900,500), (1800,1000).
void SetCurve(CLinearize &curve, int n, std::int32_t inStep, std::int32_t outStep)
{
    curve.SetNumSpezzate(static_cast<std::int16_t>(n));
    for (int i = 0; i < n; ++i) {
        curve.SetCoordinateIn(static_cast<std::int16_t>(i), i * inStep);
        curve.SetCoordinateOut(static_cast<std::int16_t>(i), i * outStep);
    }
}

// Every configuration carries a serial module QE (slot B 2), the module an
// RS232 connection identifies, and asks for address 17 at 19200 baud.
const Configuration kMVA{"MVA, Y2", {1, 0, 2, 2, 0}, [](CCollDatiSetup &c) {
                             c.RangeMVAHVA().SetRange(3);
                             c.RangeMVAHVA().SetDigitalInFunction(1);
                             SetDisplayScale(c.InOutScale(), 1, -1000, 1999, 0);
                             c.Alarm(1).SetAlarmSetPoint(950);
                             c.Alarm(2).SetAlarmType(3);
                         }};

const std::vector<Configuration> &Configurations()
{
    // Built once on first call and holds a copy of kMVA; the MVZ entry at index 2 and the WP1
    // entry at index 3 are picked by index elsewhere in this file.
    static const std::vector<Configuration> configurations = {
        kMVA,
        {"GKP thermocouple, manual cold junction",
         {1, 3, 2, 1, 0},
         [](CCollDatiSetup &c) {
             c.RangeGKP().SetProbeSelect(0);
             c.RangeGKP().SetCJC(1);
             c.RangeGKP().SetTempCJC(23);
             c.RangeGKP().SetRange(2);
             SetDisplayScale(c.InOutScale(), 0, 0, 1200, 0);
         }},
        {"MVZ with extra inputs in C and D, curve",
         {2, 6, 2, 6, 4},
         [](CCollDatiSetup &c) {
             c.RangeMVZ().SetRangeMasterMVZ(1);
             c.RangeMVZ().SetInput1C(1);
             c.RangeMVZ().SetInput3D(1);
             SetDisplayScale(c.InOutScale(), 1, 0, 1000, 1);
             SetCurve(c.Linearize(), 3, 900, 500);
         }},
        {"WP1 F1 in rpm, curve, Y2",
         {1, 4, 2, 2, 0},
         [](CCollDatiSetup &c) {
             c.RangeWP12().SetWPxFunction(0);
             c.RangeWP12().SetImpGiroA(60);
             c.RangeWP12().SetUnitaIngA(2);
             c.InOutScale().SetElectricDigitalPoint(1);
             c.InOutScale().SetMinElectricScale(0);
             c.InOutScale().SetMaxElectricScale(50000);
             SetDisplayScale(c.InOutScale(), 2, 0, 250000, 1);
             SetCurve(c.Linearize(), 4, 12000, 60000);
             c.Alarm(1).SetAlarmSetPoint(120000);
         }},
    };
    return configurations;
}

void Build(CCollDatiSetup &c, const Configuration &cfg)
{
    // Values every configuration shares, among them address 17 and baud-rate code 2, which the
    // round trip sees as 19200 baud on the instrument.
    c.ModInstr().SetNomeProgramma(QStringLiteral("Linea 2 essiccatoio"));
    c.Display().SetPassword(1234);
    c.FiltroDigitale().SetCampo(125);
    c.FiltroDigitale().SetCoeff(8);
    c.SerialComm().SetNetworkAdd(17);
    c.SerialComm().SetBaudRate(2);
    cfg.set(c);
    c.SetCodificaModuli(colltest::Coding(cfg.modules));
    // Unless modules.a is 4 or 5, channel A's electrical scale is replaced by the bounds g_Scala
    // gives once the coding is set, so electrical values a set lambda writes survive only for
    // those two codes.
    const bool freq = cfg.modules.a == 4 || cfg.modules.a == 5;
    if (!freq) {
        c.InOutScale().SetElectricDigitalPoint(g_Scala->DPScalaElettricaMin());
        c.InOutScale().SetMinElectricScale(g_Scala->InizioScalaElettrica());
        c.InOutScale().SetMaxElectricScale(g_Scala->FineScalaElettrica());
        c.SetCodificaModuli(c.CodificaModuli());
    }
}

// Fixture for the transfer tests: a fresh model database plus the simulated line and its sim,
// comm, commConfig, network and control from the bases; message boxes are captured in boxes
// instead of shown.
class ModbusTransferTest : public ModelDatabase, protected serialtest::SimulatedLine {
protected:
    void SetUp() override
    {
        ModelDatabase::SetUp();
        // Without an open pseudo-terminal pair no frame could reach the simulator, so the test
        // stops here.
        ASSERT_TRUE(pair.IsOpen());
        // RS232 unless a test sets otherwise; over RS232 the write also changes the instrument's
        // address and speed.
        commConfig.SetInterfaceType(CCommConfig::kInterfaceRS232);
        // Every box is recorded and answered OK at once, so a transfer never waits on a dialog;
        // the previous hook is kept for TearDown.
        m_OldHook = SetMsgBoxHook([this](const MsgBoxRequest &r) {
            boxes.push_back(r);
            return MsgBoxResult::OK;
        });
        // The dump files go to the current folder.
        m_OldCurrent = QDir::currentPath();
        // The dump files MemoryUser.mem and MemoryMap.mem are then looked for in m_Folder.
        QDir::setCurrent(m_Folder.Path());
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp.
        QDir::setCurrent(m_OldCurrent);
        SetMsgBoxHook(m_OldHook);
        ModelDatabase::TearDown();
    }

    // Stores a configuration under kConfigId and returns its module coding.
    std::int32_t Store(const Configuration &cfg, std::int32_t id = kConfigId)
    {
        // Build fills the whole configuration; the returned coding is what tests hand the
        // simulator, so the instrument reports the same modules as the stored configuration.
        CCollDatiSetup c;
        Build(c, cfg);
        c.SetIDProgramma(id);
        c.SaveDataInADORS(true);
        return c.CodificaModuli();
    }

    // Runs one transfer on the fixture's shared comm, commConfig and network, so what a transfer
    // leaves there, such as the detected NetworkAdd, is seen by the test; arrange runs before
    // StartTransfer so a test can connect to the transfer's signals.
    bool Run(std::int32_t action, std::int32_t id, const std::function<void(ModbusTransfer &)> &arrange = {})
    {
        ModbusTransfer transfer(comm, commConfig, network);
        serialtest::ShowWarnings(transfer);
        // The scan uses its own time-out; the detection and cancel tests expect comm's time-out
        // and attempts back at kTimeOutRx and 3 afterwards.
        transfer.SetScanTimeOutRx(serialtest::kScanTimeOutRx);
        transfer.SetAction(action);
        transfer.SetIDProgramma(id);
        if (arrange)
            arrange(transfer);
        const bool result = transfer.StartTransfer();
        // On every run StartTransfer's result and ReturnValue must agree, and the port must be
        // closed whatever the outcome.
        EXPECT_EQ(result, transfer.ReturnValue());
        EXPECT_FALSE(control.PortOpen()) << "the port is closed after every transfer";
        // Kept so a test can check the detected speed after the transfer object is gone.
        foundBaudIndex = transfer.FoundBaudIndex();
        return result;
    }

    // The texts of the boxes shown, each checked to be a communication box.
    std::vector<std::string> BoxTexts() const
    {
        // Title 208 with OK and exclamation marks a communication box; a refusal box carries the
        // program title instead, which is why ModbusRefusal reads boxes directly.
        std::vector<std::string> texts;
        for (const MsgBoxRequest &b : boxes) {
            EXPECT_EQ(b.title, LoadResourceString(208));
            EXPECT_EQ(b.style, MsgBoxStyle::OKOnly | MsgBoxStyle::Exclamation);
            texts.push_back(b.text.toStdString());
        }
        return texts;
    }

    static std::vector<std::string> Texts(const std::vector<std::int32_t> &ids)
    {
        std::vector<std::string> texts;
        // Texts({}) is empty, so comparing BoxTexts() with it asserts that no box was shown.
        for (std::int32_t id : ids)
            texts.push_back(LoadResourceString(id).toStdString());
        return texts;
    }

    // Accumulates over every Run of a test; only the speed-register test clears it between runs.
    std::vector<MsgBoxRequest> boxes;
    // -1 until the first Run.
    std::int32_t foundBaudIndex = -1;

private:
    MsgBoxHook m_OldHook;
    // Working folder from before SetUp, restored in TearDown.
    QString m_OldCurrent;
};

// ---------------------------------------------------------------------------
// Frames and identification

TEST(ModbusFrames, CrcIsModbusCrc16OverAllButTheLastTwoBytes)
{
    struct Case {
        QByteArray frame;
        std::uint16_t crc;
    };
    // The last two bytes of each frame are either placeholders or the CRC, which CalcCRC leaves
    // out; 0x4B37 is the CRC-16/MODBUS check value of the string "123456789".
    const Case cases[] = {
        {QByteArray("123456789\0\0", 11), 0x4B37},
        {QByteArray("\x01\x04\x00\x00\x00\x01\x31\xCA", 8), 0xCA31},
        {QByteArray("\x11\x03\x00\x6B\x00\x03\x76\x87", 8), 0x8776},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(CalcCRC(c.frame), c.crc) << c.frame.toHex().toStdString();
        QByteArray frame = c.frame;
        // The CRC goes low byte first: 0xCA31 is stored as 0x31, 0xCA, which is how the second
        // frame already ends.
        frame[frame.size() - 2] = static_cast<char>(c.crc & 0xFF);
        frame[frame.size() - 1] = static_cast<char>(c.crc >> 8);
        EXPECT_TRUE(CheckCRC(frame));
        // Flipping one bit of the address byte must make the check fail.
        frame[0] = static_cast<char>(frame.at(0) ^ 1);
        EXPECT_FALSE(CheckCRC(frame));
    }
    EXPECT_FALSE(CheckCRC(QByteArray("\xFF\xFF", 2)));
    // A read-input-registers request (function 4): address 0x11, first register 0xE008 and count
    // 8, each high byte first, then the CRC.
    const QByteArray read = ReadRegistersFrame(0x11, 0xE008, 8);
    EXPECT_EQ(read.left(6).toHex(), QByteArray("1104e0080008"));
    EXPECT_TRUE(CheckCRC(read));
    // A write-single-register request (function 6): address 250 (0xFA), register 0x210E, then the
    // two value bytes as given.
    const QByteArray write = WriteRegisterFrame(250, 0x210E, 0x01, 0x02);
    EXPECT_EQ(write.left(6).toHex(), QByteArray("fa06210e0102"));
    EXPECT_TRUE(CheckCRC(write));
}

TEST(ModbusFrames, IdentifiedCodingFromTypeCodeModuleWordAndInterface)
{
    struct Case {
        std::int16_t type;
        std::uint16_t modules;
        std::int16_t interfaceType;
        std::uint32_t coding;
    };
    // In every row the module word's bits 0-4 and 14-15 come back unchanged, as 0x8003 inside
    // 0x8103; the other bits from 8 up follow from type code and interface, with 0x0100 present
    // for interface 1 and 0x0200 for interface 2.
    const Case cases[] = {
        {20, 0x8003, 1, 0x00008103}, // MVA, model 1, Y2, RS232
        {27, 0x0001, 2, 0x00000A01}, // HVA, model 0, Y1, RS485
        {28, 0x4010, 2, 0x00004E10}, // GKP, model 3, BN
        {54, 0x800F, 1, 0x0000910F}, // WP1
        {55, 0xC000, 0, 0x0000D400}, // WP2, no interface bits
        {59, 0xC240, 1, 0x0009D900}, // MVZ: bits 6-11 become the extra inputs
        {56, 0x0000, 0, 0x00000000}, // a code the transfer does not know: MVA
        {0, 0xFFFF, 0, 0x003FC01F},  // bits 5 and 12-13 of the module word are not used
    };
    for (const Case &c : cases) {
        EXPECT_EQ(
            static_cast<std::uint32_t>(IdentifiedCoding(c.type, static_cast<std::int16_t>(c.modules), c.interfaceType)),
            c.coding)
            << "type " << c.type;
    }
    // The module register depends on the type code; 0x3004 is also the third single-register read
    // the MVZ read test expects.
    EXPECT_EQ(ModuleRegisterOfType(54), 0x100C);
    EXPECT_EQ(ModuleRegisterOfType(55), 0x100C);
    EXPECT_EQ(ModuleRegisterOfType(59), 0x3004);
}

// ---------------------------------------------------------------------------
// Write and read back

class ModbusRoundTrip : public ModbusTransferTest, public ::testing::WithParamInterface<Configuration> {};

TEST_P(ModbusRoundTrip, WrittenConfigurationReadsBackAsConfiguration2)
{
    const Configuration &cfg = GetParam();
    // The stored coding is also the one the simulator reports, so the module check lets the write
    // through.
    const std::int32_t coding = Store(cfg);
    // Address 5 and 38400 baud differ from the configuration's 17 and 19200, so the write must
    // first detect the instrument and then change both.
    const int inst = sim.AddInstrument(5, coding, 38400);
    UseAddress(5);

    ASSERT_TRUE(Run(ModbusTransfer::kActionWrite, kConfigId));
    EXPECT_EQ(BoxTexts(), Texts({}));
    // RS232: the instrument took the configuration's address and speed.
    EXPECT_EQ(sim.Address(inst), 17);
    EXPECT_EQ(sim.Baud(inst), 19200);
    EXPECT_TRUE(QFile::exists(QStringLiteral("MemoryUser.mem")));

    // After the RS232 write the instrument answers only at its new address.
    UseAddress(17);
    ASSERT_TRUE(Run(ModbusTransfer::kActionRead, ModbusTransfer::kInstrumentSetupId));
    EXPECT_EQ(BoxTexts(), Texts({}));
    // FoundBaudIndex names 19200 as index 5, while the baud-rate code stored for it is 2.
    EXPECT_EQ(foundBaudIndex, 5); // 19200
    EXPECT_TRUE(QFile::exists(QStringLiteral("MemoryMap.mem")));

    CCollDatiSetup original;
    original.SetIDProgramma(kConfigId);
    original.LoadDataFromADORS();
    CCollDatiSetup readBack;
    readBack.SetIDProgramma(ModbusTransfer::kInstrumentSetupId);
    readBack.LoadDataFromADORS();
    // A read configuration takes its name from resource 617, not from the instrument, so the name
    // column is left out of the comparison below.
    EXPECT_EQ(readBack.ModInstr().NomeProgramma(), LoadResourceString(617));
    EXPECT_EQ(readBack.CodificaModuli(), coding);
    // Only the fields the original marks valid through ValidData are compared.
    const QStringList diffs =
        colltest::Differences(original, readBack, [&](std::int16_t i) { return original.ValidData(i); },
                              {QStringLiteral("CModInstr.m_NomeProgramma")});
    EXPECT_TRUE(diffs.isEmpty()) << colltest::Text(diffs);
}

// One run per entry of Configurations(), each named by PrintTo.
INSTANTIATE_TEST_SUITE_P(Families, ModbusRoundTrip, ::testing::ValuesIn(Configurations()));

// The registers of the function-6 requests that reached the line (from
// request `from` on), and the first register and count of the function-4
// requests answered.
std::vector<std::uint16_t> WrittenRegisters(const InstrumentSimulator &sim, qsizetype from = 0)
{
    // A function-6 request is 8 bytes: address, 0x06, register high and low, value high and low,
    // CRC; the register is rebuilt from bytes 2 and 3. Unanswered requests count too, since they
    // reached the line.
    std::vector<std::uint16_t> written;
    for (const auto &r : sim.Requests().mid(from)) {
        if (r.bytes.size() == 8 && static_cast<std::uint8_t>(r.bytes.at(1)) == 0x06)
            written.push_back(static_cast<std::uint16_t>((static_cast<std::uint8_t>(r.bytes.at(2)) << 8) |
                                                         static_cast<std::uint8_t>(r.bytes.at(3))));
    }
    return written;
}

std::vector<std::pair<std::uint16_t, int>> ReadRequests(const InstrumentSimulator &sim)
{
    // Only answered requests count, so unanswered probes are left out; the count comes from byte 5
    // alone, its low byte, which is enough for the counts 1, 6 and 8 used here.
    std::vector<std::pair<std::uint16_t, int>> reads;
    for (const auto &r : sim.Requests()) {
        if (r.answered && r.bytes.size() == 8 && static_cast<std::uint8_t>(r.bytes.at(1)) == 0x04)
            reads.emplace_back(static_cast<std::uint16_t>((static_cast<std::uint8_t>(r.bytes.at(2)) << 8) |
                                                          static_cast<std::uint8_t>(r.bytes.at(3))),
                               static_cast<std::uint8_t>(r.bytes.at(5)));
    }
    return reads;
}

// Over RS232 the window's registers go out in order without the address
// and speed registers, which follow last (the speed at the new address
// 17); in the 0x2000 window the words between them, 0x210F and 0x2111, are
// never written.
struct WriteOrderCase {
    const char *what;
    // Called only when the test runs, so building this table does not build Configurations().
    const Configuration &(*cfg)();
    // Inclusive bounds of the register window.
    std::uint16_t start, end;
    // Registers left out of the in-order pass.
    std::vector<std::uint16_t> skipped;
    // Sent after the window, address first, then speed.
    std::uint16_t address, speed;
};

void PrintTo(const WriteOrderCase &c, std::ostream *os)
{
    *os << c.what;
}

class ModbusWriteOrder : public ModbusTransferTest, public ::testing::WithParamInterface<WriteOrderCase> {};

TEST_P(ModbusWriteOrder, SkipsTheAddressAndSpeedWordsAndSendsThemLast)
{
    const WriteOrderCase &c = GetParam();
    sim.AddInstrument(5, Store(c.cfg()), 38400);
    UseAddress(5);
    ASSERT_TRUE(Run(ModbusTransfer::kActionWrite, kConfigId));
    EXPECT_EQ(BoxTexts(), Texts({}));

    std::vector<std::uint16_t> expected;
    // A 32-bit counter, since a 16-bit one would wrap and never stop for a window ending at
    // 0xFFFF. For 0xE000..0xE058 this yields 87 registers, then address and speed: 89 writes.
    for (std::uint32_t reg = c.start; reg <= c.end; ++reg) {
        if (std::find(c.skipped.begin(), c.skipped.end(), reg) == c.skipped.end())
            expected.push_back(static_cast<std::uint16_t>(reg));
    }
    expected.push_back(c.address);
    expected.push_back(c.speed);
    EXPECT_EQ(WrittenRegisters(sim), expected);
    // The last request, the speed, already goes to the new address 17.
    EXPECT_EQ(static_cast<std::uint8_t>(sim.Requests().last().bytes.at(0)), 17);
}

const Configuration &MvaConfiguration()
{
    return kMVA;
}

const Configuration &Wp1Configuration()
{
    return Configurations()[3];
}

// For the 0x2000 window: 0x2000..0x2113 is 276 words, less the four skipped, plus address and
// speed, 274 writes.
const WriteOrderCase kWriteOrderCases[] = {
    {"0xE000 window", MvaConfiguration, 0xE000, 0xE058, {0xE056, 0xE057}, 0xE056, 0xE057},
    {"0x2000 window", Wp1Configuration, 0x2000, 0x2113, {0x210E, 0x210F, 0x2110, 0x2111}, 0x210E, 0x2110},
};

INSTANTIATE_TEST_SUITE_P(Windows, ModbusWriteOrder, ::testing::ValuesIn(kWriteOrderCases));

// The answer to the speed register of the 0xE000 window is not looked at:
// the instrument may already be at its new speed when it answers.
TEST_F(ModbusTransferTest, TheAnswerOfTheSpeedRegisterIsNotChecked)
{
    // RS485, so the address word is not written and the speed 0xE057 is the last write.
    commConfig.SetInterfaceType(CCommConfig::kInterfaceRS485);
    const std::int32_t coding = Store(kMVA);
    // Each fault gets a new instrument at the next address, because the earlier one stays on the
    // line.
    int address = 3;
    for (const auto fault : {InstrumentSimulator::Fault::Silent, InstrumentSimulator::Fault::BadCRC}) {
        boxes.clear();
        const int inst = sim.AddInstrument(address, coding, 38400);
        // The probe, the identification and the 87 registers before it.
        sim.SetFault(inst, fault, 3 + 87);
        UseAddress(static_cast<std::int16_t>(address++));
        // Requests of earlier runs are left out of the check.
        const qsizetype before = sim.Requests().size();
        EXPECT_TRUE(Run(ModbusTransfer::kActionWrite, kConfigId));
        EXPECT_EQ(BoxTexts(), Texts({}));
        const std::vector<std::uint16_t> written = WrittenRegisters(sim, before);
        ASSERT_FALSE(written.empty());
        EXPECT_EQ(written.back(), 0xE057);
        // 0xE058 going out once shows the window was not sent again after the faulty answer.
        EXPECT_EQ(std::count(written.begin(), written.end(), 0xE058), 1);
    }
}

// An 88-word window (MVZ) is read in 11 blocks of 8 registers, then the six
// registers at 0xE080.
TEST_F(ModbusTransferTest, ReadOfAn88WordWindowGoesInBlocksOfEight)
{
    // The MVZ layout from Configurations(); nothing is stored, and only the requests of the read
    // are checked, so Run's result is ignored.
    sim.AddInstrument(5, colltest::Coding(Configurations()[2].modules), 38400);
    UseAddress(5);
    Run(ModbusTransfer::kActionRead, ModbusTransfer::kInstrumentSetupId);
    // Three single-register reads come first, the last at the MVZ module register 0x3004; then
    // 0xE000..0xE057 as 11 blocks at 0xE000, 0xE008, up to 0xE050.
    std::vector<std::pair<std::uint16_t, int>> expected{{0x000B, 1}, {0x000B, 1}, {0x3004, 1}};
    for (int k = 0; k < 11; ++k)
        expected.emplace_back(static_cast<std::uint16_t>(0xE000 + 8 * k), 8);
    expected.emplace_back(0xE080, 6);
    EXPECT_EQ(ReadRequests(sim), expected);
}

// ---------------------------------------------------------------------------
// Detection

struct DetectionCase {
    const char *what;
    // Speed the instrument answers at.
    int baud;
    // Address the instrument answers at; the transfer must leave it in network's NetworkAdd.
    int address;
    std::int16_t selNetworkAdd; // 0: search
    // Address given to network before the transfer.
    std::int16_t networkAdd;
    std::int16_t modeConfig;
    // Index FoundBaudIndex must report: 2 for 4800, 3 for 9600 and 4 for 38400 in the cases below.
    std::int32_t baudIndex;
    int probes; // requests before the instrument answered
};

void PrintTo(const DetectionCase &c, std::ostream *os)
{
    *os << c.what;
}

class ModbusDetection : public ModbusTransferTest, public ::testing::WithParamInterface<DetectionCase> {};

TEST_P(ModbusDetection, FindsSpeedAndAddress)
{
    const DetectionCase &c = GetParam();
    // RS485, so the write leaves the instrument's address and speed alone.
    commConfig.SetInterfaceType(CCommConfig::kInterfaceRS485);
    const int inst = sim.AddInstrument(c.address, Store(kMVA), c.baud);
    network.SetSelNetworkAdd(c.selNetworkAdd);
    network.SetNetworkAdd(c.networkAdd);
    network.SetModeConfig(c.modeConfig);
    network.SetTotalInstrNetwork(1);

    ASSERT_TRUE(Run(ModbusTransfer::kActionWrite, kConfigId));
    EXPECT_EQ(BoxTexts(), Texts({}));
    EXPECT_EQ(foundBaudIndex, c.baudIndex);
    EXPECT_EQ(network.NetworkAdd(), c.address);
    // The scan gives the time-out and the attempts back as it found them.
    EXPECT_EQ(comm.TimeOutRx(), serialtest::kTimeOutRx);
    EXPECT_EQ(comm.MaxErrorTimeOut(), 3);
    const auto requests = sim.Requests();
    // Asserted first so that requests[c.probes] below is in range.
    ASSERT_GT(requests.size(), c.probes);
    for (int i = 0; i < c.probes; ++i)
        EXPECT_FALSE(requests[i].answered) << "probe " << i;
    EXPECT_TRUE(requests[c.probes].answered);
    // RS485: every register of the window but the address is written.
    EXPECT_EQ(sim.WriteRequests(inst), 88);
}

// In the first case requests 0 and 1 go unanswered and request 2 is the first the instrument
// answers.
const DetectionCase kDetectionCases[] = {
    {"9600 baud, address given", 9600, 7, 1, 7, 0, 3, 2},
    {"38400 baud, address 250 searched", 38400, 250, 0, 1, 0, 4, 5},
    {"4800 baud, whole network probes address 1", 4800, 1, 0, 99, 1, 2, 3},
};

INSTANTIATE_TEST_SUITE_P(Cases, ModbusDetection, ::testing::ValuesIn(kDetectionCases));

// ---------------------------------------------------------------------------
// The module check

struct FittingCase {
    const char *what;
    Modules instrument; // what the instrument reports
    // Whether the transfer goes ahead and writes.
    bool written;
};

void PrintTo(const FittingCase &c, std::ostream *os)
{
    *os << c.what;
}

class ModbusFitting : public ModbusTransferTest, public ::testing::WithParamInterface<FittingCase> {};

TEST_P(ModbusFitting, DifferentModelOrMeasuringModuleIsRefusedBeforeAnyWrite)
{
    const FittingCase &c = GetParam();
    // The stored configuration is always kMVA; only what the instrument reports varies.
    const std::int32_t stored = Store(kMVA);
    const std::int32_t reported = colltest::Coding(c.instrument);
    const int inst = sim.AddInstrument(5, reported, 38400);
    UseAddress(5);
    TraceCapture trace;

    EXPECT_EQ(Run(ModbusTransfer::kActionWrite, kConfigId), c.written);
    if (c.written) {
        EXPECT_EQ(BoxTexts(), Texts({}));
        EXPECT_GT(sim.WriteRequests(inst), 80);
    } else {
        EXPECT_EQ(BoxTexts(), Texts({230}));
        EXPECT_EQ(sim.WriteRequests(inst), 0);
        // The trace shows the reported coding with 0x100 added, as identification over RS232 adds
        // it in the IdentifiedCoding rows (0x8003 became 0x8103), beside the stored coding.
        const QString line = QStringLiteral("m_CodificaModuli=&h") + QString::number(reported | 0x100, 16).toUpper() +
                             QStringLiteral(" ProgCodificaModuli=0x") + QString::number(stored, 16).toUpper();
        EXPECT_TRUE(trace.Lines().contains(line)) << line.toStdString();
    }
}

// Model and measuring module must match; different relays and serial module are let through.
const FittingCase kFittingCases[] = {
    {"GKP instead of MVA", {1, 3, 2, 2, 0}, false},
    {"model 0 instead of model 1", {0, 0, 2, 2, 0}, false},
    {"other relays and serial module", {1, 0, 1, 1, 0}, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, ModbusFitting, ::testing::ValuesIn(kFittingCases));

TEST_F(ModbusTransferTest, ConfigurationOfSlotACode1CanNeverBeWritten)
{
    // No type code identifies as MVB/MVC: the instrument reports MVA.
    const Configuration mvb{"MVB", {1, 1, 2, 2, 0}, [](CCollDatiSetup &c) { c.RangeMVAHVA().SetRange(1); }};
    // The stored coding has slot A code 1 while the instrument reports code 0, so message 230 is
    // shown and nothing is written.
    Store(mvb);
    const int inst = sim.AddInstrument(5, colltest::Coding({1, 0, 2, 2, 0}), 38400);
    UseAddress(5);
    EXPECT_FALSE(Run(ModbusTransfer::kActionWrite, kConfigId));
    EXPECT_EQ(BoxTexts(), Texts({230}));
    EXPECT_EQ(sim.WriteRequests(inst), 0);
}

// ---------------------------------------------------------------------------
// Configurations that cannot go to an instrument

struct RefusalCase {
    const char *what;
    // Interface set on commConfig for the run.
    std::int16_t interfaceType;
    Configuration cfg;
    std::int32_t cause; // 0: message 3152; else the text in message 3151
    int value;          // the value the cause names
};

void PrintTo(const RefusalCase &c, std::ostream *os)
{
    *os << c.what;
}

class ModbusRefusal : public ModbusTransferTest, public ::testing::WithParamInterface<RefusalCase> {};

// Each refusal names its cause; no register of the instrument is written.
TEST_P(ModbusRefusal, IsShownWithItsCauseAndWritesNothing)
{
    const RefusalCase &c = GetParam();
    commConfig.SetInterfaceType(c.interfaceType);
    const int inst = sim.AddInstrument(5, Store(c.cfg), 38400);
    UseAddress(5);

    EXPECT_FALSE(Run(ModbusTransfer::kActionWrite, kConfigId));
    // BoxTexts is not used here: its title check would fail, since a refusal box carries the
    // program title.
    ASSERT_EQ(boxes.size(), 1u);
    // For baud-rate code 7 the expected text is message 3151 with message 3154, formatted with 7,
    // inside it.
    const QString box =
        c.cause == 0 ? LoadResourceString(3152) : GetResourceText(3151, {GetResourceText(c.cause, {c.value})});
    EXPECT_EQ(boxes[0].text, box);
    // Nothing was sent: the program's title, not a communication error's.
    EXPECT_EQ(boxes[0].title, QString::fromLatin1(kApplicationTitle));
    // Refused before the line speed is searched: not a frame leaves.
    EXPECT_TRUE(sim.Requests().isEmpty());
    EXPECT_EQ(sim.WriteRequests(inst), 0);
}

// Differs from kMVA only in the third module entry, 0 instead of 2, and sets nothing of its own.
const Configuration kNoSerialModule{"MVA, Y2, no serial module", {1, 0, 0, 2, 0}, [](CCollDatiSetup &) {}};

const RefusalCase kRefusalCases[] = {
    {"RS232, no serial module", CCommConfig::kInterfaceRS232, kNoSerialModule, 0, 0},
    {"RS485, no serial module (it would switch the instrument to 4800 baud)", CCommConfig::kInterfaceRS485,
     kNoSerialModule, 0, 0},
    {"RS232, address 0",
     CCommConfig::kInterfaceRS232,
     {"MVA, address 0", kMVA.modules, [](CCollDatiSetup &c) { c.SerialComm().SetNetworkAdd(0); }},
     3153,
     0},
    {"RS485, baud-rate code 7",
     CCommConfig::kInterfaceRS485,
     {"MVA, baud-rate code 7", kMVA.modules, [](CCollDatiSetup &c) { c.SerialComm().SetBaudRate(7); }},
     3154,
     7},
};

INSTANTIATE_TEST_SUITE_P(Cases, ModbusRefusal, ::testing::ValuesIn(kRefusalCases));

// ---------------------------------------------------------------------------
// Failures of the line

struct FailureCase {
    const char *what;
    InstrumentSimulator::Fault fault;
    // Answers the instrument gives before the fault starts.
    int afterAnswers;
    // Resource id of the one box expected.
    std::int32_t message;
    bool writesReached; // some register write reached the instrument
};

void PrintTo(const FailureCase &c, std::ostream *os)
{
    *os << c.what;
}

class ModbusFailure : public ModbusTransferTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ModbusFailure, EndsWithTheMessageOfTheFailure)
{
    const FailureCase &c = GetParam();
    commConfig.SetInterfaceType(CCommConfig::kInterfaceRS485);
    const int inst = sim.AddInstrument(3, Store(kMVA), 38400);
    sim.SetFault(inst, c.fault, c.afterAnswers);
    UseAddress(3);

    EXPECT_FALSE(Run(ModbusTransfer::kActionWrite, kConfigId));
    EXPECT_EQ(BoxTexts(), Texts({c.message}));
    // The probe and the identification take three answers.
    EXPECT_EQ(sim.WriteRequests(inst) > 0, c.writesReached);
}

// After 3 answers the fault hits the first write; after 2 it hits the identification, so no write
// reaches the instrument. Silence from the start ends in message 228, the same as a port that does
// not exist.
const FailureCase kFailureCases[] = {
    {"no instrument answers at any speed", InstrumentSimulator::Fault::Silent, 0, 228, false},
    {"wrong CRC from the first write on", InstrumentSimulator::Fault::BadCRC, 3, 215, true},
    {"silent in the middle of the write", InstrumentSimulator::Fault::Silent, 20, 207, true},
    {"silent during the identification", InstrumentSimulator::Fault::Silent, 2, 207, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, ModbusFailure, ::testing::ValuesIn(kFailureCases));

TEST_F(ModbusTransferTest, PortThatDoesNotExistEndsInDetectionMessage)
{
    Store(kMVA);
    commConfig.SetComPort(4); // port 5: no such device
    UseAddress(3);
    EXPECT_FALSE(Run(ModbusTransfer::kActionWrite, kConfigId));
    EXPECT_EQ(BoxTexts(), Texts({228}));
}

TEST_F(ModbusTransferTest, ReadOfDataTheObjectsRefuseSavesNothing)
{
    // An instrument whose memory holds a display decimal point no table
    // knows: the read is refused and configuration 2 keeps its rows.
    const int inst = sim.AddInstrument(5, colltest::Coding({1, 0, 2, 2, 0}), 38400);
    // 0x7777 goes into every word 0xE000..0xE058; by the expected text, the first word refused is
    // the measuring range.
    for (std::uint16_t reg = 0xE000; reg <= 0xE058; ++reg)
        sim.SetRegister(inst, reg, 0x7777);
    UseAddress(5);
    // Configuration 2's columns before the read, compared afterwards to show nothing was saved.
    const QVariant nameBefore = Column(QStringLiteral("CModInstr"), 2, QStringLiteral("m_NomeProgramma"));
    const QVariant rangeBefore = Column(QStringLiteral("CRangeMVAHVA"), 2, QStringLiteral("m_Range"));

    EXPECT_FALSE(Run(ModbusTransfer::kActionRead, ModbusTransfer::kInstrumentSetupId));
    // The first word the objects refuse is named as its page names it.
    const QString range = GetResourceText(3160, {LoadResourceString(441)}); // "Measuring range"
    // Three messages nested: 3167 around 3155, which carries the field's name (3160 around 441)
    // and the refused value 0x7777.
    EXPECT_EQ(BoxTexts(),
              std::vector<std::string>{GetResourceText(3167, {GetResourceText(3155, {range, 0x7777})}).toStdString()});
    EXPECT_EQ(Column(QStringLiteral("CModInstr"), 2, QStringLiteral("m_NomeProgramma")), nameBefore);
    EXPECT_EQ(Column(QStringLiteral("CRangeMVAHVA"), 2, QStringLiteral("m_Range")), rangeBefore);
}

// ---------------------------------------------------------------------------
// Cancel

// The address being probed when the cancel came becomes NetworkAdd, so the
// next scan resumes there.
TEST_F(ModbusTransferTest, CancelDuringTheScanEndsSilentlyAndKeepsTheAddressItStoppedAt)
{
    Store(kMVA);
    // Never reached: the scan is cancelled first.
    sim.AddInstrument(5, colltest::Coding(kMVA.modules), 9600);
    network.SetSelNetworkAdd(0);
    network.SetNetworkAdd(42);
    TraceCapture trace;

    // False with no box shown is how a cancel ends.
    EXPECT_FALSE(Run(ModbusTransfer::kActionWrite, kConfigId, [](ModbusTransfer &t) {
        QObject::connect(&t, &ModbusTransfer::ProgressValueChanged, &t, [&t](int value) {
            if (value == 3) // probing address 253
                t.Cancel();
        });
    }));
    EXPECT_EQ(BoxTexts(), Texts({}));
    EXPECT_EQ(network.NetworkAdd(), 253);
    // The scan's own time-out and single attempt were undone.
    EXPECT_EQ(comm.TimeOutRx(), serialtest::kTimeOutRx);
    EXPECT_EQ(comm.MaxErrorTimeOut(), 3);
    EXPECT_TRUE(trace.Lines().contains(QStringLiteral("Operazione annullata !!!")));
    EXPECT_TRUE(trace.Lines().contains(QStringLiteral("Cancellata procedura TxRx")));
}

TEST_F(ModbusTransferTest, CancelDuringTheWriteStopsItSilently)
{
    const int inst = sim.AddInstrument(5, Store(kMVA), 38400);
    UseAddress(5);
    // True while Label5 shows resource 201, the write phase, so progress values from detection do
    // not trigger the cancel.
    bool writing = false;
    EXPECT_FALSE(Run(ModbusTransfer::kActionWrite, kConfigId, [&](ModbusTransfer &t) {
        QObject::connect(&t, &ModbusTransfer::Label5Changed, &t,
                         [&](const QString &text) { writing = text == LoadResourceString(201); });
        QObject::connect(&t, &ModbusTransfer::ProgressValueChanged, &t, [&](int value) {
            if (writing && value == 20)
                t.Cancel();
        });
    }));
    EXPECT_EQ(BoxTexts(), Texts({}));
    // A cancel at progress 20 leaves 21 writes at the instrument.
    EXPECT_EQ(sim.WriteRequests(inst), 21);
    // Over RS232 the address goes out near the end, so the instrument keeps address 5.
    EXPECT_EQ(sim.Address(inst), 5);
}

TEST_F(ModbusTransferTest, CancelDuringTheSpeedWriteStopsTheNetworkWrite)
{
    // The speed register's answer is not checked, but a cancel while it is
    // under way must still stop the instruments after it.
    commConfig.SetInterfaceType(CCommConfig::kInterfaceRS485);
    const std::int32_t coding = Store(kMVA);
    std::vector<int> instruments;
    for (int address : {1, 2, 3})
        instruments.push_back(sim.AddInstrument(address, coding, 19200));
    // Mode 1 with three instruments writes each in turn, as in ModbusNetwork.
    network.SetModeConfig(1);
    network.SetTotalInstrNetwork(3);
    bool writing = false;
    EXPECT_FALSE(Run(ModbusTransfer::kActionWrite, kConfigId, [&](ModbusTransfer &t) {
        QObject::connect(&t, &ModbusTransfer::Label5Changed, &t,
                         [&](const QString &text) { writing = text == LoadResourceString(201); });
        QObject::connect(&t, &ModbusTransfer::ProgressValueChanged, &t, [&](int value) {
            if (writing && value == 88) // the last register before the speed
                t.Cancel();
        });
    }));
    EXPECT_EQ(BoxTexts(), Texts({}));
    // The first instrument got 87 writes and the two after it none.
    EXPECT_EQ(sim.WriteRequests(instruments[0]), 87);
    EXPECT_EQ(sim.WriteRequests(instruments[1]), 0);
    EXPECT_EQ(sim.WriteRequests(instruments[2]), 0);
}

// ---------------------------------------------------------------------------
// Networks

struct NetworkCase {
    const char *what;
    std::int16_t interfaceType;
    std::vector<int> present; // addresses of the instruments on the line
    bool result;
    std::vector<int> writes; // function-6 requests per instrument
    // Resource ids of the boxes expected, in order.
    std::vector<std::int32_t> messages;
};

void PrintTo(const NetworkCase &c, std::ostream *os)
{
    *os << c.what;
}

class ModbusNetwork : public ModbusTransferTest, public ::testing::WithParamInterface<NetworkCase> {};

TEST_P(ModbusNetwork, WritesEveryInstrumentInTurn)
{
    const NetworkCase &c = GetParam();
    commConfig.SetInterfaceType(c.interfaceType);
    const std::int32_t coding = Store(kMVA);
    std::vector<int> instruments;
    for (int address : c.present)
        instruments.push_back(sim.AddInstrument(address, coding, 19200));
    network.SetModeConfig(1);
    network.SetTotalInstrNetwork(3);

    EXPECT_EQ(Run(ModbusTransfer::kActionWrite, kConfigId), c.result);
    EXPECT_EQ(BoxTexts(), Texts(c.messages));
    for (std::size_t i = 0; i < instruments.size(); ++i)
        EXPECT_EQ(sim.WriteRequests(instruments[i]), c.writes[i]) << "instrument at " << c.present[i];
    // Checked only for a complete RS485 write, where no address word is sent.
    if (c.result && c.interfaceType == CCommConfig::kInterfaceRS485) {
        // Every instrument holds the same map; none got a new address.
        for (int inst : instruments) {
            // The 86 words below the address word 0xE056 match the first instrument's, and 0xE056
            // is still 0.
            EXPECT_EQ(sim.Registers(inst, 0xE000, 86), sim.Registers(instruments[0], 0xE000, 86));
            EXPECT_EQ(sim.Register(inst, 0xE056), 0);
        }
    }
}

// 88 writes per instrument over RS485, the window without its address word; with instrument 2
// absent the write stops with message 207 before instrument 3; over RS232 only address 1 is
// written, all 89 words.
const NetworkCase kNetworkCases[] = {
    {"RS485, three instruments", CCommConfig::kInterfaceRS485, {1, 2, 3}, true, {88, 88, 88}, {}},
    {"RS485, instrument 2 missing", CCommConfig::kInterfaceRS485, {1, 3}, false, {88, 0}, {207}},
    {"RS232 writes address 1 only", CCommConfig::kInterfaceRS232, {1, 2, 3}, true, {89, 0, 0}, {}},
};

INSTANTIATE_TEST_SUITE_P(Cases, ModbusNetwork, ::testing::ValuesIn(kNetworkCases));

// ---------------------------------------------------------------------------
// The window

TEST_F(ModbusTransferTest, WindowCloseBoxCancelsTheTransferAndTheWindowClosesItself)
{
    // The window's own 200 ms pacing: the close box comes before the
    // first frame leaves.
    Store(kMVA);
    FSerialProgSetup window;
    window.SetAction(1);
    window.SetIDProgramma(kConfigId);
    ASSERT_TRUE(window.Create(&commConfig, nullptr, &network));
    EXPECT_EQ(window.windowTitle(), LoadResourceString(204));
    EXPECT_EQ(window.findChild<QPushButton *>(QStringLiteral("cmdCancel"))->text(), LoadResourceString(2001));
    // 20 ms falls well inside the window's 200 ms pacing, so no frame has left yet; Label1 shows
    // message 229 at that point.
    QTimer::singleShot(20, &window, [&] {
        EXPECT_EQ(window.Label1->text(), LoadResourceString(229));
        // The close box is turned into a cancel; the window stays open until the transfer stops
        // and then closes itself.
        window.close();
        EXPECT_TRUE(window.isVisible()) << "the close box only cancels";
    });
    // Returns once the window has closed itself after the cancel.
    window.exec();
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(window.ReturnValue());
    EXPECT_EQ(BoxTexts(), Texts({}));
    // No frame left before the cancel.
    EXPECT_TRUE(sim.Requests().isEmpty());
}

} // namespace
