/*
 * Fills a borrowed image list with named pictures and records the index each name got. AddImage
 * and AddIcon load the picture, append it and then call insertTable, which ties the name to
 * FCurrentIndex and moves that index on to the list's count. A list must be set first, and
 * pictures should be added through the manager while it fills the list, since the index is not
 * read from the list at each addition. The remaining resource methods show a picture, write a file
 * or read a text without touching the table.
 */
#include "KV.ResourceManager.h"

#include <QLabel>

#include "KV.System.Environment.h"
#include "KV.System.Exceptions.h"
#include "KV.System.Resources.h"
#include "KV.Windows.h"

int TKVImageList::Add(const QPixmap& picture)
{
    const QSize wanted(m_size, m_size);
    // A null picture is stored as it is, so it still takes an index. Others keep their
    // proportions: 64 × 32 in a list of size 16 becomes 16 × 8.
    m_images.append(picture.size() == wanted || picture.isNull()
                        ? picture
                        : picture.scaled(wanted, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    return Count() - 1;
}

void TKVResourceManager::SetImageList(TKVImageList* list)
{
    FImageList = list;
    // Numbering goes on after the pictures already in the list: with 5 there, the next name gets
    // 5. Names recorded earlier stay in the table.
    FCurrentIndex = list ? list->Count() : 0;
}

void TKVResourceManager::SetImageSize(int size)
{
    FImageSize = size;
    if (FImageList)
        FImageList->SetSize(size);
}

int TKVResourceManager::AddImage(const QString& ResourceName)
{
    if (!FImageList)
        return -1;
    QString name = ResourceName.toUpper();
    // Any size other than 16 takes the 32-pixel fallback.
    if (!KVResource::Exists(name))
        name = FImageSize == 16 ? QStringLiteral("KV_NOIMAGE16") : QStringLiteral("KV_NOIMAGE32");
    QPixmap picture;
    // Thrown before anything is appended, so list and table stay as they were.
    if (!KVResource::Exists(name) || !picture.loadFromData(KVResource::Load(name), "PNG"))
        throw EKVResourceError(KVResource::NotFoundMessage(name));
    // Taken now because insertTable moves FCurrentIndex on.
    const int index = FCurrentIndex;
    FImageList->Add(picture);
    insertTable(name);
    return index;
}

void TKVResourceManager::AddImage(const QStringList& ResourceNameArray)
{
    // An exception stops the loop; the pictures added before it stay in the list.
    for (const QString& name : ResourceNameArray)
        AddImage(name);
}

int TKVResourceManager::AddIcon(const QString& ResourceName)
{
    if (!FImageList)
        return -1;
    // Only a blank name gets the fallback; an icon name that is not found throws, unlike in
    // AddImage.
    if (ResourceName.trimmed().isEmpty())
        return AddImage(QStringLiteral("KV_NOIMAGE32"));
    const QString path = KVResource::Find(ResourceName, QStringLiteral("ICON"));
    QPixmap picture;
    if (path.isEmpty() || !picture.load(path))
        throw EKVResourceError(KVResource::NotFoundMessage(ResourceName));
    const int index = FCurrentIndex;
    FImageList->Add(picture);
    insertTable(ResourceName);
    return index;
}

// Call it after the picture was appended. If that made the count 3, the name gets 2 and
// FCurrentIndex becomes 3; a repeated name keeps its first row, but the index still moves on.
void TKVResourceManager::insertTable(const QString& ResourceName)
{
    const QString key = ResourceName.toUpper();
    if (!FVtResource.contains(key)) // the first row of a name is the one found
        FVtResource.insert(key, FCurrentIndex);
    FCurrentIndex = FImageList ? FImageList->Count() : FCurrentIndex + 1;
}

int TKVResourceManager::GetImageIndex(const QString& ResourceName) const
{
    return FVtResource.value(ResourceName, -1);
}

// Empties the shared list itself, so indices handed out earlier give a null pixmap until it is
// filled again.
void TKVResourceManager::ClearAll()
{
    FVtResource.clear();
    if (FImageList)
        FImageList->Clear();
    FCurrentIndex = 0;
}

void TKVResourceManager::GetImage(const QString& ResourceName, QLabel* Image) const
{
    QString name = ResourceName.toUpper();
    if (!KVResource::Exists(name))
        name = QStringLiteral("KV_NOIMAGE32");
    // The label is emptied before the load, so it stays blank when the exception below is thrown.
    Image->clear();
    Image->setFrameShape(QFrame::NoFrame);
    Image->setContextMenuPolicy(Qt::NoContextMenu);
    QPixmap picture;
    if (!KVResource::Exists(name) || !picture.loadFromData(KVResource::Load(name), "PNG"))
        throw EKVResourceError(QStringLiteral("O recurso não foi encontrado no cadastro do sistema") +
                               KVEnvironment::NewLine(2) + QStringLiteral("Recurso :") + name);
    Image->setPixmap(picture);
}

// Returns true or throws, never false. A failed write is thrown again as EKVFileError, with the
// class name and message of the first exception in its text.
bool TKVResourceManager::ExtractAndSave(const QString& ResourceName, const QString& NomeArquivo,
                                        const QString& ResType) const
{
    if (!KVResource::Exists(ResourceName, ResType))
        throw EKVResourceError(KVResource::NotFoundMessage(ResourceName));
    const QByteArray bytes = KVResource::Load(ResourceName, ResType);
    try {
        KVResource::WriteFile(NomeArquivo, bytes);
    } catch (const EKVException& e) {
        throw EKVFileError(QStringLiteral("Não foi possível criar o Banco de Dados \"") + NomeArquivo +
                           QStringLiteral("\".") + KVEnvironment::NewLine() + e.className() +
                           QLatin1Char(' ') + KVEnvironment::NewLine() + e.message());
    }
    return true;
}

QString TKVResourceManager::GetString(int ConstantName) const
{
    const QString id = QString::number(ConstantName);
    if (KVResource::Exists(id, QStringLiteral("STRING"))) {
        const QString text = QString::fromUtf8(KVResource::Load(id, QStringLiteral("STRING")));
        // The cut counts characters after decoding, not UTF-8 bytes, so it cannot split an encoded
        // sequence.
        return text.left(512);
    }
    KVWindows::MessageBox(QStringLiteral("Recurso não encontrado.") + KVEnvironment::NewLine() +
                              QStringLiteral("ID Recurso: ") + id,
                          QStringLiteral("Recurso não Encontrado"), KVMB::MB_ICONWARNING);
    return {};
}
