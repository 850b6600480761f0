#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>

namespace orv {

class Option;

// A line of the mail-provider list of the settings.
struct PecPreset {
    enum class Kind { Clear, Keep, Fill };
    QString label;
    Kind kind = Kind::Fill;
    QString host;
    QString port;
    QString recipient;   // empty: the recipient field is emptied
};

// What the settings window reads, checks and writes, without a screen.
class ImpostazioniLogic {
public:
    // ---- Lists the window offers ----
    static QStringList styleItems();        // blank, then the visual styles
    static QStringList iconStyles();        // "NERO", "BIANCO"
    static QStringList iconSelStyles();     // "OTTANIO", "GIALLO", "VERDE"
    static QStringList slotItems();         // blank, then the dashboard panels
    static QStringList portItems();         // "465", "587", "25"
    // The certified-mail port as typed: empty, or a whole number from 1 to
    // 65535. The refusal naming the field "Porta", empty when taken.
    static QString portRefusal(const QString& typed);
    static QStringList imageTables();       // "100 - APPEZZAMENTO" ...
    static const QVector<PecPreset>& pecPresets();


    // ---- Home homeSlots ----
    enum class SlotMode { Personalizzati, Default, Vuoti };
    static constexpr int kSlots = 8;
    // Default panel of slot 1..8.
    static QString slotDefault(int slot);
    // The picture of a slot text ("IMGH_...png"); empty for the blank item.
    static QString slotPictureName(const QString& text);
    static QString slotPicturePath(const QString& text);
    // The eight slot texts of a mode ("PERSONALIZZATI" reads the options of
    // this computer).
    static QStringList loadSlots(SlotMode mode);
    // Position (1..8) of another slot already showing text; 0 when none.
    // The blank item is never taken.
    static int duplicateSlot(const QStringList& homeSlots, int slot, const QString& text);
    static QString duplicateMessage(int position);
    // A slot chosen: refused with the duplicate message, or written (per
    // account) into homeSlots. False when refused.
    static bool selectSlot(QStringList& homeSlots, int slot, const QString& text);

    // ---- Values when the window opens ----
    struct State {
        QString stileForm, stileIcone, stileIconeSEL;
        QVariant luogoMeteo;               // place id, null when none
        QString ggMeteo;
        QString oreGGLavorazione, ggPrimaLavProg, ggDopoLavProg;
        QString mailAccount, pecAccount;
        QString minTolleranzaEnt, minTolleranzaUsc;
        bool stazioneDemo = true;
        bool arrotonda = false;
        QString kgRame;
        QVariant azLavoProg;               // company id, -1 when none
        QString colturaLavProg;
        bool ruVisibili = true;
        bool hrPasswordStored = false;
        QStringList homeSlots;
        bool animazione = true;
        QString pecHost, pecPort, pecUsername, pecMailMitt, pecMailDest;
        bool pecPasswordStored = false;
        bool explorer = true;
        QString accountUserName;
    };
    // Reads the options; the switches that are missing get their default
    // written ("StazioneDemo" ON, "ArrotondaAlPiuVicinoIN_OUT" NO,
    // "Animazione" SI and "WebNavigator" EXPLORER for this computer).
    static State load();

    // ---- Writes of the single controls ----
    // An address is written when it holds "@"; otherwise the message.
    static bool saveAddress(const Option& option, const QString& text, const QString& errorMessage);
    static void setStyleOption(const Option& option, const QString& value);
    static void setHrVisible(bool on);
    // Stores the human-resources password as a salted hash.
    static void setHrPassword(const QString& password);
    // The tolerances are whole minutes from 0 to kMaxToleranceMinutes:
    // their spins step by 5 inside that range (up never lowers a value).
    static constexpr int kMaxToleranceMinutes = 600;
    static QString toleranceUp(const QString& text);
    static QString toleranceDown(const QString& text);
    // The default weather place: id (-1 when none) and its coordinates, the
    // built-in ones for an empty text.
    static void setMeteoPlace(const QVariant& id, const QString& lat, const QString& lng);
    static void setGGMeteo(const QString& choice);
    // Example lines of the clock-time rounding with the tolerances of entry
    // and exit in minutes.
    static QStringList infoRuLines(bool matematico, int entrata = 15, int uscita = 10);

    // ---- Writes when the window closes (whatever button closes it) ----
    struct CloseValues {
        QString kgRame;
        QStringList homeSlots;
        bool animazione = true;
        QString pecHost, pecPort, pecUsername, pecMailMitt, pecMailDest;
        // The password field shows no stored value: a typed text replaces
        // the stored one, a cleared preset empties it, otherwise it stays.
        QString pecPasswordTyped;
        bool pecPasswordCleared = false;
        bool explorer = true;
    };
    static void writeOnClose(const CloseValues& v);

    // The account's login password, as a salted hash in its account row.
    // Throws DbError.
    static void changeAccountPassword(const QString& password);

    // ---- Picture realignment ----
    // Local path of a record's picture in Images_DB (the folder is made).
    static QString imageDbPath(int account, const QString& table, qint64 company, qint64 record,
                               const QString& picture, const QString& extension);
    // Fetches a file of the web storage (name on the storage, local path);
    // installed by the storage code.
    using StorageFetch = std::function<bool(const QString& remoteName, const QString& localPath)>;
    static void setStorageFetch(StorageFetch f);
    static bool hasStorageFetch();
    // Progress: table label and row label.
    using Progress = std::function<void(const QString& table, const QString& row)>;
    // Fetches the pictures of the ticked tables; returns the files asked for.
    static int allineaImmagini(const QStringList& tickedEntries, const Progress& progress = {});
};

} // namespace orv
