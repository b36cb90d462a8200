#pragma once

// Composed semios: semios put together from layered part pictures. For each category of
// parts (a head, a face, clothes, an object) one value is chosen, and the chosen pictures,
// all 283 x 283 pixels, are drawn on top of each other in a fixed category order.
//
// TCorvaleSemioImages is the catalogue of part pictures, loaded from a folder or from a zip
// archive of part pictures; TCorvaleSemio is one composed semio (the chosen value per
// category); TCorvaleSemios is a list of composed semios sharing one catalogue.
//
// A catalogue holds four plain text files (in the folder, or at the root of the archive):
//   _imageinfo_.txt         category|value|picture file   one part picture per line
//   _defaultimageinfo_.txt  category|value                a default choice per line
//   _draworder_.txt         category                      drawing order, bottom layer first
//   _showorder_.txt         category                      order in the item dialog
// Picture files are PNG, named relative to the folder or archive. ("Catagory" is how the
// names of these classes have always been spelt; stored data and callers use it.)

#include "platform/graphics/Bitmap32.h"
#include "source/foundation/UFastKeysVVV.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TUnZipper;

struct TImageItem
{
    QString CatagoryName;
    QString CatagoryValue;
};
using TImagesList = std::vector<TImageItem>;

// Category names, one per line.
using TCorvaleSemioCatagoryOrder = QStringList;

inline constexpr int CorvaleSemioSize = 283;

class TCorvaleSemioImages;

// One part picture.
class TCorvaleSemioImage
{
public:
    // Sets the texts and loads the picture: a 283 x 283 transparent white bitmap that takes
    // the PNG (and its size) when the file exists and is not empty. Blended when the PNG has
    // alpha, opaque otherwise. A picture that is present but broken raises EImageError.
    TCorvaleSemioImage(TCorvaleSemioImages* Owner, const QString& strCatagoryName,
        const QString& strCatagoryValue, const QString& strImageFileName);
    // From the text "category|value|file"; raises EConvertError when a field is missing.
    TCorvaleSemioImage(TCorvaleSemioImages* Owner, const QString& strAsString);
    TCorvaleSemioImage(const TCorvaleSemioImage&) = delete;
    TCorvaleSemioImage& operator=(const TCorvaleSemioImage&) = delete;

    [[nodiscard]] const QString& CatagoryName() const { return FCatagoryName; }
    [[nodiscard]] const QString& CatagoryValue() const { return FCatagoryValue; }
    [[nodiscard]] const QString& ImageFileName() const { return FImageFileName; }
    [[nodiscard]] TBitmap32& Bitmap() { return FBitmap; }
    [[nodiscard]] const TBitmap32& Bitmap() const { return FBitmap; }
    [[nodiscard]] TCorvaleSemioImages* Owner() const { return FOwner; }

    // "category|value|file".
    [[nodiscard]] QString AsString() const;

private:
    friend class TCorvaleSemioImages;
    void LoadBitmap();

    QString FCatagoryValue;
    QString FCatagoryName;
    QString FImageFileName;
    TBitmap32 FBitmap;
    TCorvaleSemioImages* FOwner;
};

// The catalogue of part pictures.
class TCorvaleSemioImages
{
public:
    // strImagePath: a folder (a path delimiter is added when missing) or the full name of a
    // zip archive (ending in ".zip").
    explicit TCorvaleSemioImages(const QString& strImagePath);
    ~TCorvaleSemioImages();
    TCorvaleSemioImages(const TCorvaleSemioImages&) = delete;
    TCorvaleSemioImages& operator=(const TCorvaleSemioImages&) = delete;

    [[nodiscard]] const QString& ImagePath() const { return FImagePath; }
    [[nodiscard]] bool IsArchive() const;

    // Replaces pictures, defaults and both orders with the catalogue's files. In a folder
    // every file must exist (EFileError otherwise); in an archive a missing file reads as
    // empty. Lines of the picture list with fewer than three fields are skipped.
    void Load();
    // Writes the four files into the folder; does nothing for an archive.
    void Save() const;

    // Appends a part picture (loaded at once).
    TCorvaleSemioImage& Add(const QString& strCatagoryValue, const QString& strCatagoryName,
        const QString& strImageFileName);
    TCorvaleSemioImage& Add(const QString& strAsString);
    void AddDefaultImage(const QString& strCatagoryName, const QString& strCatagoryValue);

    [[nodiscard]] int Count() const { return int(FItems.size()); }
    [[nodiscard]] TCorvaleSemioImage* Items(int index) const;

    // (category, value) -> index of the part picture; rebuilt after every change. A pair
    // that occurs twice gives the later index.
    [[nodiscard]] const TFastKeyValuesVVV& ListAllOptions();

    [[nodiscard]] TCorvaleSemioCatagoryOrder& DrawOrder() { return FDrawOrder; }
    [[nodiscard]] TCorvaleSemioCatagoryOrder& ShowOrder() { return FShowOrder; }
    [[nodiscard]] const TImagesList& DefaultImages() const { return FDefaultImages; }

    // The picture chosen by (category, value), or nullptr.
    [[nodiscard]] TCorvaleSemioImage* FindImage(
        const QString& strCatagoryName, const QString& strCatagoryValue);

private:
    friend class TCorvaleSemioImage;
    void ClearOptions() { FListAllOptions.reset(); }
    // The bytes of a catalogue file from the folder or the archive. False when the name
    // leaves the catalogue or a folder lacks the file; a missing archive entry gives true
    // and no bytes.
    bool ReadCatalogueFile(const QString& fileName, QByteArray& bytes);

    QString FImagePath;
    std::unique_ptr<TFastKeyValuesVVV> FListAllOptions;
    TCorvaleSemioCatagoryOrder FDrawOrder;
    TCorvaleSemioCatagoryOrder FShowOrder;
    TImagesList FDefaultImages;
    std::vector<std::unique_ptr<TCorvaleSemioImage>> FItems;
    // The archive stays open between the reads of one catalogue.
    std::unique_ptr<TUnZipper> FUnZipper;
};

class TCorvaleSemios;

// One composed semio: the chosen value per category.
class TCorvaleSemio
{
public:
    // No choices, then BuildDefaultSemio.
    explicit TCorvaleSemio(TCorvaleSemios* Owner);
    virtual ~TCorvaleSemio();
    TCorvaleSemio(const TCorvaleSemio&) = delete;
    TCorvaleSemio& operator=(const TCorvaleSemio&) = delete;

    // One item per category of the draw order that has options, with its first value.
    void BuildFirstSemio();
    // BuildFirstSemio, then the catalogue's default choices.
    void BuildDefaultSemio();
    // Chooses a value for a category; ignored unless the catalogue has the pair. A category
    // that is not among the items is not added.
    void ChangeCatagory(const QString& strCatagoryName, const QString& strCatagoryValue);
    // The value of the first item of the category; empty when there is none.
    [[nodiscard]] QString GetCatagoryValue(const QString& strCatagoryName) const;

    // The composition as stored in a sheet: "category:value" pairs joined by ";". Writing
    // applies each pair in order; pieces without ":" are passed over.
    [[nodiscard]] QString SemioInfo() const;
    void SetSemioInfo(const QString& Value);

    // Draws the chosen pictures in draw order onto the target at its top left corner;
    // a value "none" draws nothing for its category.
    virtual void DrawTo(TBitmap32& oBitmap) const;

    [[nodiscard]] TCorvaleSemios* Owner() const { return FOwner; }
    [[nodiscard]] const TImagesList& Images() const { return FImages; }
    [[nodiscard]] const QString& CurrentSemioString() const { return FCurrentSemioString; }
    // Set by every ChangeCatagory that changes a value; an editor clears it once it has shown
    // the change.
    [[nodiscard]] bool Changed() const { return FChanged; }
    void SetChanged(bool value) { FChanged = value; }

private:
    [[nodiscard]] TCorvaleSemioImages& Catalogue() const;

    TCorvaleSemios* FOwner;
    TImagesList FImages;
    QString FCurrentSemioString;
    bool FChanged = false;
};

// Composed semios that share one catalogue (not owned); the list owns the semios.
class TCorvaleSemios
{
public:
    explicit TCorvaleSemios(TCorvaleSemioImages* CorvaleSemioImages);
    TCorvaleSemios(const TCorvaleSemios&) = delete;
    TCorvaleSemios& operator=(const TCorvaleSemios&) = delete;

    [[nodiscard]] TCorvaleSemioImages* CorvaleSemioImages() const { return FCorvaleSemioImages; }

    // A new semio with the catalogue's default choices, appended.
    TCorvaleSemio& Add();
    [[nodiscard]] int Count() const { return int(FItems.size()); }
    [[nodiscard]] TCorvaleSemio* Items(int index) const;
    void Delete(int index);

private:
    TCorvaleSemioImages* FCorvaleSemioImages;
    std::vector<std::unique_ptr<TCorvaleSemio>> FItems;
};
