#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <algorithm>
#include <memory>

#include "KV.Data.Field.h"
#include "KV.Data.h"
#include "KV.Entity.h"
#include "KV.EntityMananger.h"
#include "KV.Entity.Colunas.h"
#include "KV.System.Date.h"
#include "KV.System.Exceptions.h"
#include "KV.Windows.AlertList.h"

// Base of the domain's models: one public member per column, named as the column, described by
// the model's static column table (Colunas()), from which its entity description and its field
// list are built.
class TKVDominioModel : public TKVEntityModel
{
public:
    TKVDominioModel() = default;
    TKVDominioModel(const TKVDominioModel& other) = default;
    TKVDominioModel& operator=(const TKVDominioModel& other) = default;
};

// The entity description (table, keys, properties in order) of a model from its column table.
template <class M>
TKVEntityInfo KVEntityInfoDe(const char* className)
{
    TKVEntityBuilder<M> b(QString::fromLatin1(className), M::TableName());
    for (const TKVColuna<M>& c : M::Colunas()) {
        if (!c.Propriedade)
            continue;
        const QString nome = c.Name();
        if (c.Texto) {
            if (c.Chave)
                b.Key(nome, c.Texto);
            else if (c.NuloQuandoVazio)
                b.ForeignKey(nome, c.Texto);
            else
                b.Field(nome, c.Texto);
        } else if (c.Inteiro) {
            if (c.Chave)
                b.Key(nome, c.Inteiro);
            else
                b.Field(nome, c.Inteiro);
        } else {
            b.Date(nome, c.Data);
        }
    }
    return b.Build();
}

// Appends one descriptor per column of the table that has one, in table order: name, type,
// size, 0 decimals, initial value 0, then labels, width, mask and the three flags.
template <class M>
void KVBuildFieldList(TKVFieldList& list, const TKVColunas<M>& colunas)
{
    for (const TKVColuna<M>& c : colunas) {
        if (!c.NaListaDeCampos)
            continue;
        const TKVFieldType tipo = c.Inteiro ? TKVFieldType::ftInteger
                                            : (c.Data ? TKVFieldType::ftDate : TKVFieldType::ftString);
        TKVField* f = list.AddField(std::make_unique<TKVField>(c.FieldName(), tipo, c.Tamanho, 0, QVariant(0)));
        f->ColumnLabel = c.ColumnLabel();
        f->ColumnWidth = c.Largura;
        f->RowLabel = c.RowLabel();
        if (c.Mascara)
            f->Mask = QString::fromUtf8(c.Mascara);
        f->OnlyNumeric = (c.Flags & KVColunaFlag::N) != 0;
        f->IsRequired = (c.Flags & KVColunaFlag::R) != 0;
        f->TruncateIfExceedLength = (c.Flags & KVColunaFlag::T) != 0;
    }
}

// Helpers over a model's column table: a column by name, storing a delimited line.
template <class M>
class KVEntityGenerico
{
public:
    KVEntityGenerico() = delete;

    // The column of that name (trimmed, case ignored) that has a model member; null when none.
    static const TKVColuna<M>* Coluna(const QString& nome)
    {
        const QString n = nome.trimmed();
        for (const TKVColuna<M>& c : M::Colunas())
            if (c.Propriedade && n.compare(QLatin1String(c.Nome), Qt::CaseInsensitive) == 0)
                return &c;
        return nullptr;
    }

    // The value of a column of the model (QString, int or TDate); invalid when the model has no
    // such column.
    static QVariant Valor(const M& model, const QString& nome)
    {
        const TKVColuna<M>* c = Coluna(nome);
        if (!c)
            return {};
        if (c->Texto)
            return model.*(c->Texto);
        if (c->Inteiro)
            return model.*(c->Inteiro);
        return model.*(c->Data);
    }
    // Sets a column from a value of its kind; false when the model has no such column.
    static bool Atribuir(M& model, const QString& nome, const QVariant& valor)
    {
        const TKVColuna<M>* c = Coluna(nome);
        if (!c)
            return false;
        if (c->Texto)
            model.*(c->Texto) = valor.toString();
        else if (c->Inteiro)
            model.*(c->Inteiro) = valor.toInt();
        else
            model.*(c->Data) = valor.toDouble();
        return true;
    }

    // Stores the values of one delimited line by a layout (column names in file order): text cut
    // to the column's size, integers by KVString::ToInteger (0 when empty or not a number),
    // dates by KVString::ToDate (the empty date when empty or invalid). Positions beyond the
    // values are left as they are; values beyond the layout are ignored.
    static void AtribuirPorLayout(M& model, const QStringList& layout, const QStringList& valores)
    {
        const int n = static_cast<int>(std::min(layout.size(), valores.size()));
        for (int i = 0; i < n; ++i) {
            const TKVColuna<M>* c = Coluna(layout.at(i));
            if (!c)
                throw EKVException(QStringLiteral("Método FindField(). Nome de Campo informado não foi encontrado: ")
                                   + layout.at(i));
            const QString& v = valores.at(i);
            if (c->Texto)
                model.*(c->Texto) = c->Tamanho > 0 ? v.left(c->Tamanho) : v;
            else if (c->Inteiro)
                model.*(c->Inteiro) = KVString::ToInteger(v.trimmed());
            else
                model.*(c->Data) = KVString::ToDate(v.trimmed());
        }
    }
};

// The base data-access class of a table: the generic operations of the entity manager, nothing
// else (no check, no transaction, no catching). Rows are addressed by the whole key: a key value
// is a QVariantList with one value per key column where the key has several.
template <class M>
class TKVBaseDAL
{
public:
    virtual ~TKVBaseDAL() = default;

    virtual bool Insert(const M& model) { return KVEntityMananger::Insert(model); }
    virtual bool Update(const M& model) { return KVEntityMananger::Update(model); }
    virtual bool InsertOrUpdate(const M& model) { return KVEntityMananger::InsertOrUpdate(model); }
    virtual bool Delete(const QVariant& key) { return KVEntityMananger::Delete(M(), key); }
    virtual bool DeleteAll() { return KVEntityMananger::DeleteAll(M()); }
    virtual bool IsEmpty() { return KVEntityMananger::IsEmpty(M()); }
    virtual int RecordCount() { return KVEntityMananger::RecordCount(M()); }
    virtual bool Exists(const QVariant& key) { return KVEntityMananger::Exists(M(), key); }
    // By the model's own key value.
    bool Find(M& model) { return KVEntityMananger::Find(model); }
    // By the given key; fills the model from the row found.
    bool Find(M& model, const QVariant& key) { return KVEntityMananger::Find(model, key); }
};

// The base rules class of a table: the generated checks of its column table. The alert list is
// owned here; callers read it and never free it.
template <class M>
class TKVBaseBLL
{
public:
    TKVBaseBLL() = default;
    virtual ~TKVBaseBLL() = default;
    TKVBaseBLL(const TKVBaseBLL&) = delete;
    TKVBaseBLL& operator=(const TKVBaseBLL&) = delete;

    virtual void GetDefaultValues(M& /*model*/) {}
    virtual bool IsValid(const M& model, bool /*isInserting*/)
    {
        return KVChecagemGerada::Validar(model, M::Colunas(), FAlerts);
    }
    TKVAlertList& GetAlertList() { return FAlerts; }

protected:
    TKVAlertList FAlerts;
};
