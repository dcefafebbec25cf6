#pragma once

#include <QString>
#include <Qt>
#include <functional>

class QVariant;

// Item-model roles of the framework's list models, read by the locate and filter dialogs.
namespace KVRoles {
// Header data: the field name of the column (the dialogs offer only these columns).
constexpr int NomeCampo = Qt::UserRole + 100;
// Header data: the field's size in characters, 0 when unknown.
constexpr int TamanhoCampo = Qt::UserRole + 101;
// Cell data: the stored value (unformatted), which searches compare against.
constexpr int ValorBruto = Qt::UserRole + 102;
} // namespace KVRoles

// How a locate compares: by default the field starts with the text, letter case ignored.
struct TKVOpcoesLocalizar
{
    bool DiferenciarMaiusculas = false;
    bool CampoInteiro = false;
};

class KVLocalizar
{
public:
    KVLocalizar() = delete;
    // Whether a stored value matches a locate text: a text compared from its start (or whole),
    // letter case ignored unless asked; a date against a dd/MM/yyyy text. NULL and an empty text
    // never match.
    static bool Corresponde(const QVariant& valor, const QString& texto, const TKVOpcoesLocalizar& opcoes);
};

// Finds a row of a list for the locate dialogs. A list shown a part at a time (a page) looks
// in the rows it holds first and then in the whole list in the database, and brings the part
// that holds the match into the model.
class IKVLocalizador
{
public:
    // The answer of a locate: the model row, or -1; why the search failed, or that the user
    // cancelled it.
    struct TAchado
    {
        int Linha = -1;
        QString Erro;
        bool Cancelado = false;
    };
    using TAchou = std::function<void(const TAchado& achado)>;

    virtual ~IKVLocalizador() = default;
    // The model row of the first match in list order, or -1. The field is one of the list's
    // own field names (case ignored); any other name finds nothing.
    virtual int Localizar(const QString& campo, const QString& texto, const TKVOpcoesLocalizar& opcoes) = 0;
    // The same, the answer given to achou: at once for a list read at once, on the window's
    // thread once the search is over for a list read off it (the dialogs use this one).
    virtual void Localizar(const QString& campo, const QString& texto, const TKVOpcoesLocalizar& opcoes, TAchou achou);
};
