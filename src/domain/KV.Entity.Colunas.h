#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "KV.System.Strings.h"
#include "KV.System.Types.h"
#include "KV.Windows.AlertList.h"

// The one table of columns of a model: which member holds each column, its type and size, the
// settings of its field descriptor and the generated checks (required, maximum length). The
// models' descriptors, their field lists and the generated checks are all built from it, so the
// checks' messages are the same for every table.
enum class TKVColunaTipo { String, Integer, Date };

namespace KVColunaFlag {
inline constexpr unsigned N = 1;   // OnlyNumeric
inline constexpr unsigned R = 2;   // IsRequired
inline constexpr unsigned T = 4;   // TruncateIfExceedLength
} // namespace KVColunaFlag

template <class M>
struct TKVColuna
{
    const char* Nome;              // column and property name, as the model spells it
    QString M::*Texto = nullptr;   // exactly one of the three members is set
    int M::*Inteiro = nullptr;
    TDate M::*Data = nullptr;
    int Tamanho = 0;               // VARCHAR size; 0 for integers and dates
    int Largura = 0;               // ColumnWidth
    const char* Caption = nullptr; // ColumnLabel; null: the name
    const char* Rotulo = nullptr;  // RowLabel, also the label of the generated messages; null: the name
    const char* Mascara = nullptr; // edit mask; null: none
    unsigned Flags = 0;            // KVColunaFlag bits of the field descriptor
    int Limite = 0;                // generated length check; 0: none
    bool Obrigatorio = false;      // generated required check
    bool Chave = false;            // carries the Key attribute
    bool NaListaDeCampos = true;   // has a field descriptor
    bool Propriedade = true;       // has a model member (a descriptor may have none)
    const char* Descritor = nullptr; // the field descriptor's name where it differs from Nome
    bool NuloQuandoVazio = false;  // a code of another table: empty is written as NULL

    TKVColunaTipo Tipo() const
    {
        return Inteiro ? TKVColunaTipo::Integer : (Data ? TKVColunaTipo::Date : TKVColunaTipo::String);
    }
    QString Name() const { return QString::fromUtf8(Nome); }
    QString FieldName() const { return QString::fromUtf8(Descritor ? Descritor : Nome); }
    QString ColumnLabel() const { return QString::fromUtf8(Caption ? Caption : Nome); }
    QString RowLabel() const { return QString::fromUtf8(Rotulo ? Rotulo : Nome); }
};

template <class M>
using TKVColunas = std::vector<TKVColuna<M>>;

// Fluent settings on a column of the table.
template <class M>
struct TKVColunaAjuste
{
    TKVColuna<M> c;
    TKVColunaAjuste& caption(const char* v) { c.Caption = v; return *this; }
    TKVColunaAjuste& rotulo(const char* v) { c.Rotulo = v; return *this; }
    TKVColunaAjuste& mascara(const char* v) { c.Mascara = v; return *this; }
    TKVColunaAjuste& flags(unsigned v) { c.Flags = v; return *this; }
    TKVColunaAjuste& limite(int v) { c.Limite = v; return *this; }
    TKVColunaAjuste& obrigatorio() { c.Obrigatorio = true; return *this; }
    TKVColunaAjuste& chave() { c.Chave = true; return *this; }
    TKVColunaAjuste& semDescritor() { c.NaListaDeCampos = false; return *this; }
    TKVColunaAjuste& descritor(const char* v) { c.Descritor = v; return *this; }
    TKVColunaAjuste& chaveEstrangeira() { c.NuloQuandoVazio = true; return *this; }
    operator TKVColuna<M>() const { return c; }
};

// Builders that keep the column tables short.
template <class M>
TKVColunaAjuste<M> KVColTexto(const char* nome, QString M::*m, int tamanho, int largura)
{
    TKVColunaAjuste<M> a{{nome}};
    a.c.Texto = m;
    a.c.Tamanho = tamanho;
    a.c.Largura = largura;
    return a;
}

template <class M>
TKVColunaAjuste<M> KVColInteiro(const char* nome, int M::*m, int largura)
{
    TKVColunaAjuste<M> a{{nome}};
    a.c.Inteiro = m;
    a.c.Largura = largura;
    return a;
}

template <class M>
TKVColunaAjuste<M> KVColData(const char* nome, TDate M::*m, int largura)
{
    TKVColunaAjuste<M> a{{nome}};
    a.c.Data = m;
    a.c.Largura = largura;
    return a;
}

// A field descriptor without a model member (a column the model does not carry); typed as text
// of that size.
template <class M>
TKVColunaAjuste<M> KVColSemPropriedade(const char* nome, int tamanho, int largura)
{
    TKVColunaAjuste<M> a{{nome}};
    a.c.Tamanho = tamanho;
    a.c.Largura = largura;
    a.c.Propriedade = false;
    return a;
}

// The generated checks of a rules class: the string columns in table order; a required one
// that is blank after trimming, then one longer (untrimmed, in characters) than its limit, each
// add an error. Integer and date columns are never checked.
class KVChecagemGerada
{
public:
    KVChecagemGerada() = delete;

    static QString MensagemObrigatorio(const QString& rotulo)
    {
        return QStringLiteral("O campo \"%1\" deve ser preenchido.").arg(rotulo);
    }
    static QString MensagemTamanho(const QString& rotulo, int tamanho)
    {
        return QStringLiteral("O tamanho máximo para o campo \"%1\" deve ser %2 caracteres.").arg(rotulo).arg(tamanho);
    }

    template <class M>
    static bool Validar(const M& model, const TKVColunas<M>& colunas, TKVAlertList& alertas)
    {
        alertas.Clear();
        for (const TKVColuna<M>& c : colunas) {
            if (!c.Texto)
                continue;
            const QString& valor = model.*(c.Texto);
            if (c.Obrigatorio && KVString::Empty(valor))
                alertas.AddAlert(std::make_unique<TKVAlert>(MensagemObrigatorio(c.RowLabel())));
            if (c.Limite > 0 && KVString::Length(valor) > c.Limite)
                alertas.AddAlert(std::make_unique<TKVAlert>(MensagemTamanho(c.RowLabel(), c.Limite)));
        }
        return alertas.Count() == 0;
    }
};
