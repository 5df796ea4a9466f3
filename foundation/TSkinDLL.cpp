#include "TSkinDLL.h"

#include "SpecialFolders.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QMetaEnum>
#include <QPalette>
#include <QtDebug>
#include <dlfcn.h>

namespace
{
const char kSkinResourceType[] = "DXSKINS";
const char kComboHandlerName[] = "TSkinDLL.ComboHandler";

// A skin package: "[Section]" headers with "Key=Value" lines, "#" comment
// lines, and a closing [StyleSheet] section taken verbatim.
struct TSkinPackage
{
    QString Name;
    QHash<QString, QColor> Palette;
    QHash<QString, QColor> Colors;
    QString StyleSheet;
};

TSkinPackage ParseSkinPackage(const QByteArray& aBytes)
{
    TSkinPackage package;
    const QString text = QString::fromUtf8(aBytes);
    QString section;
    qsizetype pos = 0;
    while (pos < text.size())
    {
        qsizetype end = text.indexOf('\n', pos);
        if (end < 0)
            end = text.size();
        const QString line = text.mid(pos, end - pos).trimmed();
        pos = end + 1;
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        if (line.startsWith('[') && line.endsWith(']'))
        {
            section = line.mid(1, line.size() - 2);
            if (section == "StyleSheet")
            {
                package.StyleSheet = pos < text.size() ? text.mid(pos) : QString();
                break;
            }
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        if (section == "Skin" && key == "Name")
            package.Name = value;
        else if (section == "Palette" || section == "Colors")
        {
            // A value that is no colour is left out, so the system's stays.
            const QColor color = QColor::fromString(value);
            if (color.isValid())
                (section == "Palette" ? package.Palette : package.Colors).insert(key, color);
        }
    }
    return package;
}

// The application's palette before any skin, captured once per process: the
// ground every skin is laid on and the source of the button-face colour.
const QPalette& SystemPalette()
{
    static const QPalette palette = QGuiApplication::palette();
    return palette;
}

QPalette BuildPalette(const TSkinPackage& aPackage)
{
    QPalette palette = SystemPalette();
    const QMetaEnum roles = QMetaEnum::fromType<QPalette::ColorRole>();
    for (auto it = aPackage.Palette.cbegin(); it != aPackage.Palette.cend(); ++it)
    {
        bool known = false;
        const int role = roles.keyToValue(it.key().toLatin1().constData(), &known);
        if (known && role >= 0 && role < QPalette::NColorRoles)
            palette.setColor(static_cast<QPalette::ColorRole>(role), it.value());
    }
    const QColor disabled = aPackage.Colors.value(QStringLiteral("DisabledTextColor"));
    if (disabled.isValid())
    {
        for (QPalette::ColorRole role :
             {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            palette.setColor(QPalette::Disabled, role, disabled);
    }
    return palette;
}

void ApplyToApplication(const TSkinPackage& aPackage)
{
    const QPalette palette = BuildPalette(aPackage);
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
    {
        // A style sheet keeps, per widget, the palette it found when it polished
        // the widget and gives it back when it lets go. Dropping the old sheet
        // before the palette changes, and polishing with the new sheet after,
        // makes every open widget take the new skin's colours, as one built
        // under it would; otherwise they keep the previous skin's.
        app->setStyleSheet(QString());
        app->setPalette(palette);
        app->setStyleSheet(aPackage.StyleSheet);
    }
    else
        QGuiApplication::setPalette(palette);
}

template <typename T> T Export(void* aLibrary, const char* aName)
{
    return aLibrary ? reinterpret_cast<T>(dlsym(aLibrary, aName)) : nullptr;
}
} // namespace

TSkinDLL::TSkinDLL(const QString& aLibraryFile)
    : FSkinsDLL(dlopen(QFile::encodeName(aLibraryFile).constData(), RTLD_NOW | RTLD_LOCAL),
                &dlclose)
{
    SystemPalette();
    FAssignSkinsProc = Export<TAssignSkinsProc>(FSkinsDLL.get(), "AssignSkins");
    FAssignSkinsToStringList =
        Export<TAssignSkinsToStringList>(FSkinsDLL.get(), "AssignSkinsToStringList");
    // Our stand-in of the platform's resource lookup; see the skins library.
    FFindResource = Export<TJexFindResource>(FSkinsDLL.get(), "JexFindResource");
}

TSkinDLL::~TSkinDLL() = default;

void TSkinDLL::AssignSkinsToStringList(QStringList* aSL) const
{
    if (FAssignSkinsToStringList)
        FAssignSkinsToStringList(aSL);
}

void TSkinDLL::DoLoadSkin(const QString& SkinName, const QString& ResName)
{
    if (SkinName.isEmpty() || ResName.isEmpty())
        return;
    std::size_t size = 0;
    const void* data = FFindResource
                           ? FFindResource(kSkinResourceType, ResName.toUtf8().constData(), &size)
                           : nullptr;
    if (!data)
        throw EResNotFound(ResName);
    const TSkinPackage package = ParseSkinPackage(
        QByteArray::fromRawData(static_cast<const char*>(data), static_cast<qsizetype>(size)));
    if (package.Name.isEmpty() || package.Name.compare(SkinName, Qt::CaseInsensitive) != 0)
        return;
    ApplyToApplication(package);
    FSkinName = package.Name;
    FSkinColors = package.Colors;
}

void TSkinDLL::LoadSkin(const QString& SkinName, const QString& ResName)
{
    if (FAssignSkinsProc)
        DoLoadSkin(SkinName, ResName);
}

void TSkinDLL::LoadSkin(const QVariant& SkinName, const QVariant& ResName)
{
    LoadSkin(SkinName.isNull() ? QString() : SkinName.toString(),
             ResName.isNull() ? QString() : ResName.toString());
}

void TSkinDLL::AssignSkinImageComboBox(QComboBox* icb, const QString& SkinName)
{
    if (!FAssignSkinsProc || !icb)
        return;
    // One handler per combo: the one set before goes with its context object.
    delete icb->findChild<QObject*>(kComboHandlerName, Qt::FindDirectChildrenOnly);
    icb->clear();
    FAssignSkinsProc(icb);
    auto* handler = new QObject(icb);
    handler->setObjectName(kComboHandlerName);
    QObject::connect(icb, &QComboBox::currentIndexChanged, handler,
                     [this, icb]
                     {
                         // Nothing may escape into the event loop.
                         try
                         {
                             OnSkinImageComboBoxEditValueChanged(icb);
                         }
                         catch (const std::exception& e)
                         {
                             qWarning("Skin not loaded: %s", e.what());
                         }
                     });
    if (SkinName.isEmpty())
        return;
    for (int i = 0; i < icb->count(); ++i)
    {
        if (icb->itemText(i).compare(SkinName, Qt::CaseInsensitive) == 0)
        {
            icb->setCurrentIndex(i);
            break;
        }
    }
}

void TSkinDLL::OnSkinImageComboBoxEditValueChanged(QObject* Sender)
{
    auto* combo = qobject_cast<QComboBox*>(Sender);
    if (!combo)
        return;
    LoadSkin(QVariant(combo->currentText()), combo->currentData());
}

bool TSkinDLL::FindSkinColor(const QString& aColorName, QColor& aColor) const
{
    const auto it = FSkinColors.constFind(aColorName);
    if (it == FSkinColors.cend())
        return false;
    aColor = it.value();
    return true;
}

TSkinDLL* SkinDLL()
{
    static const std::unique_ptr<TSkinDLL> instance =
        std::make_unique<TSkinDLL>(GetProgramDir() + "JexSkins.dll");
    return instance.get();
}

QColor GetSkinColor(const TSkinDLL& Controller, const QString& ColorName)
{
    QColor color;
    if (Controller.FindSkinColor(ColorName, color))
        return color;
    return SystemPalette().color(QPalette::Active, QPalette::Button);
}
