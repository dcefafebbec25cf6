#pragma once

#include <QList>
#include <QMap>
#include <QPixmap>
#include <QString>
#include <QStringList>

class QLabel;

// An ordered list of square pictures of one size, shared by toolbars, trees and grids that
// ask for a picture by index.
class TKVImageList
{
public:
    explicit TKVImageList(int size = 16) : m_size(size) {}

    int Count() const { return int(m_images.size()); }
    int Size() const { return m_size; }
    // Later additions are scaled to size × size; the pictures already there are kept.
    void SetSize(int size) { m_size = size; }
    // Appends the picture (scaled to the list's size when it differs); returns its index.
    int Add(const QPixmap& picture);
    void Clear() { m_images.clear(); }
    QPixmap Image(int index) const { return m_images.value(index); }

private:
    int m_size;
    QList<QPixmap> m_images;
};

// Fills an image list with named PNG resources and remembers which index each name got.
// Resource names follow KVResource (upper-cased; ":/images/<name>.png" for pictures).
class TKVResourceManager
{
public:
    TKVResourceManager() = default;

    TKVImageList* ImageList() const { return FImageList; }
    // The next image gets the list's current count.
    void SetImageList(TKVImageList* list);
    void SetImageSize(int size);
    // Adds the PNG (the 16- or 32-pixel fallback when there is no such resource) and returns
    // the index it received; -1 when no list was assigned. A picture that is not a PNG
    // raises "O nome do recurso não foi encontrado." with the name.
    int AddImage(const QString& ResourceName);
    void AddImage(const QStringList& ResourceNameArray);
    // Adds the icon resource ":/icon/<NAME>" (the 32-pixel fallback for an empty name).
    int AddIcon(const QString& ResourceName);
    void insertTable(const QString& ResourceName);
    // The recorded index of an upper-case name, -1 when it was not added.
    int GetImageIndex(const QString& ResourceName) const;
    void ClearAll();
    // Shows the PNG (the fallback when missing) in the label, without border or context menu.
    void GetImage(const QString& ResourceName, QLabel* Image) const;
    // Writes the resource of that name and type to NomeArquivo, replacing it.
    bool ExtractAndSave(const QString& ResourceName, const QString& NomeArquivo,
                        const QString& ResType = QStringLiteral("RCDATA")) const;
    // The text resource ":/string/<id>"; when missing, a warning box and the empty text.
    QString GetString(int ConstantName) const;

    int CurrentIndex() const { return FCurrentIndex; }
    int ImageSize() const { return FImageSize; }

private:
    QMap<QString, int> FVtResource; // upper-case name -> index, ordered by name
    TKVImageList* FImageList = nullptr;
    int FImageSize = 16;
    int FCurrentIndex = 0;
};
