#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <algorithm>
#include <memory>

#include "KV.Data.Field.h"
#include "KV.Data.h"
#include "KV.Entity.Colunas.h"
#include "KV.System.Date.h"
#include "KV.System.Exceptions.h"
#include "KV.Windows.AlertList.h"

// Base of the domain's models: one public member per column, named as the column, described by
// the model's static column table (Colunas()). The field list is built on first demand and owned
// by the model; a copy of a model builds its own.
class TKVDominioModel
{
public:
    TKVDominioModel() = default;
    virtual ~TKVDominioModel() = default;
    TKVDominioModel(const TKVDominioModel&) {}
    TKVDominioModel& operator=(const TKVDominioModel&) { return *this; }

    TKVFieldList& GetFieldList()
    {
        if (!FFieldList)
            FFieldList = std::make_unique<TKVFieldList>();
        if (FFieldList->Count() == 0)
            BuildFieldList(*FFieldList);
        return *FFieldList;
    }

protected:
    virtual void BuildFieldList(TKVFieldList& /*list*/) {}

private:
    std::unique_ptr<TKVFieldList> FFieldList;
};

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

// The generic single-table operations of a model, written from its table of columns: insert,
// update, delete, count, exists and find. Values always travel as bound parameters typed by the
// column (a text key such as the registration number "005711" is bound as text). A model is
// addressed by its first key column; a model without one supports only Insert and DeleteAll.
// Statements run on the default connection under its automatic commit.
template <class M>
class KVEntityGenerico
{
public:
    KVEntityGenerico() = delete;

    static const TKVColuna<M>* Chave()
    {
        for (const TKVColuna<M>& c : M::Colunas())
            if (c.Chave && c.Propriedade)
                return &c;
        return nullptr;
    }
    // The column of that name (trimmed, case ignored) that has a model member; null when none.
    static const TKVColuna<M>* Coluna(const QString& nome)
    {
        const QString n = nome.trimmed();
        for (const TKVColuna<M>& c : M::Colunas())
            if (c.Propriedade && n.compare(QLatin1String(c.Nome), Qt::CaseInsensitive) == 0)
                return &c;
        return nullptr;
    }
    static QString GetKeyFieldName()
    {
        const TKVColuna<M>* k = Chave();
        return k ? k->Name() : QString();
    }

    static QVariant Valor(const M& model, const TKVColuna<M>& c)
    {
        if (c.Texto)
            return model.*(c.Texto);
        if (c.Inteiro)
            return model.*(c.Inteiro);
        return model.*(c.Data);
    }

    static bool Insert(const M& model)
    {
        QStringList nomes;
        QStringList marcas;
        auto qry = KVData::CreateQuery();
        for (const TKVColuna<M>& c : M::Colunas()) {
            if (!c.Propriedade)
                continue;
            if (c.Data && KVDate::Empty(model.*(c.Data)))
                continue;   // an empty date is left to the column's null
            nomes << c.Name();
            marcas << QStringLiteral(":p") + c.Name();
            Bind(*qry, model, c);
        }
        qry->SQL() << QStringLiteral("INSERT INTO ") + M::TableName() + QStringLiteral("(") << nomes.join(QStringLiteral(", "))
                   << QStringLiteral(")") << QStringLiteral("VALUES(") << marcas.join(QStringLiteral(", ")) << QStringLiteral(")");
        Execute(*qry);
        return true;
    }

    static bool Update(const M& model)
    {
        const TKVColuna<M>* k = Chave();
        if (!k)
            throw EKVException(QStringLiteral("Erro no método Update. Não foi definido o nome do campo de Chave Primária."));
        auto qry = KVData::CreateQuery();
        QStringList sets;
        for (const TKVColuna<M>& c : M::Colunas()) {
            if (!c.Propriedade)
                continue;
            sets << c.Name() + QStringLiteral("=:p") + c.Name();
            Bind(*qry, model, c);
        }
        qry->SQL() << QStringLiteral("UPDATE ") + M::TableName() + QStringLiteral(" SET ") << sets.join(QStringLiteral(", "))
                   << QStringLiteral("WHERE ") + k->Name() + QStringLiteral(" = :pKV_CHAVE");
        qry->SetParam(QStringLiteral("pKV_CHAVE"), Valor(model, *k));
        Execute(*qry);
        return true;
    }

    static bool InsertOrUpdate(const M& model)
    {
        const TKVColuna<M>* k = Chave();
        if (!k)
            throw EKVException(QStringLiteral("Erro no método Exists(). Não foi definido o nome do campo de Chave Primária."));
        return Exists(Valor(model, *k)) ? Update(model) : Insert(model);
    }

    static bool Delete(const QVariant& key)
    {
        const TKVColuna<M>* k = Chave();
        if (!k)
            throw EKVException(QStringLiteral("Erro no método Delete. Não foi definido o nome do campo de Chave Primária."));
        auto qry = KVData::CreateQuery();
        qry->SQL() << QStringLiteral("DELETE FROM ") + M::TableName() + QStringLiteral(" where ") + k->Name()
                          + QStringLiteral(" = :pKV_CHAVE");
        qry->SetParam(QStringLiteral("pKV_CHAVE"), KeyValue(*k, key));
        Execute(*qry);
        return true;
    }

    static bool DeleteAll()
    {
        auto qry = KVData::CreateQuery();
        qry->SQL() << QStringLiteral("DELETE FROM ") + M::TableName();
        Execute(*qry);
        return true;
    }

    static int RecordCount()
    {
        const TKVColuna<M>* k = Chave();
        const QString coluna = k ? k->Name() : QStringLiteral("*");
        auto qry = KVData::CreateQuery();
        qry->SQL() << QStringLiteral("SELECT Count(") + coluna + QStringLiteral(") as QtdRegistros from ") + M::TableName();
        qry->Open();
        return qry->Eof() ? 0 : qry->FieldAsInteger(QStringLiteral("QtdRegistros"));
    }

    static bool IsEmpty() { return RecordCount() <= 0; }

    static bool Exists(const QVariant& key)
    {
        const TKVColuna<M>* k = Chave();
        if (!k)
            throw EKVException(QStringLiteral("Erro no método Exists(). Não foi definido o nome do campo de Chave Primária."));
        auto qry = KVData::CreateQuery();
        qry->SQL() << QStringLiteral("SELECT COUNT(") + k->Name() + QStringLiteral(") AS QtdRegistros FROM ") + M::TableName()
                          + QStringLiteral(" WHERE ") + k->Name() + QStringLiteral(" = :pKV_CHAVE");
        qry->SetParam(QStringLiteral("pKV_CHAVE"), KeyValue(*k, key));
        qry->Open();
        return !qry->Eof() && qry->FieldAsInteger(QStringLiteral("QtdRegistros")) > 0;
    }

    // With a null key the model's own key value is used; an empty text key finds nothing and
    // runs nothing.
    static bool Find(M& model, const QVariant& key = QVariant())
    {
        const TKVColuna<M>* k = Chave();
        if (!k)
            throw EKVException(QStringLiteral("Erro no método Find(). Não foi definido o nome do campo de Chave Primária."));
        const QVariant valor = KeyValue(*k, key.isNull() ? Valor(model, *k) : key);
        if (k->Texto && valor.toString().isEmpty())
            return false;
        auto qry = KVData::CreateQuery();
        qry->SQL() << QStringLiteral("SELECT * FROM ") + M::TableName() + QStringLiteral(" WHERE ") + k->Name()
                          + QStringLiteral(" = :pKV_CHAVE");
        qry->SetParam(QStringLiteral("pKV_CHAVE"), valor);
        qry->Open();
        if (qry->Eof())
            return false;
        LerDaQuery(model, *qry);
        return true;
    }

    // Copies the current row into the model: every member whose column the row has (names
    // compared without regard to case); NULL reads as empty text, 0 and the empty date.
    static void LerDaQuery(M& model, const TKVQuery& qry)
    {
        for (const TKVColuna<M>& c : M::Colunas()) {
            if (!c.Propriedade || !qry.HasField(c.Name()))
                continue;
            if (c.Texto)
                model.*(c.Texto) = qry.FieldAsString(c.Name());
            else if (c.Inteiro)
                model.*(c.Inteiro) = qry.FieldAsInteger(c.Name());
            else
                model.*(c.Data) = qry.FieldAsDate(c.Name());
        }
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

    // Binds the column's value to ":p" + its name; an empty date travels as NULL.
    static void Bind(TKVQuery& qry, const M& model, const TKVColuna<M>& c)
    {
        const QString nome = QStringLiteral("p") + c.Name();
        if (c.Data)
            qry.SetParamDate(nome, model.*(c.Data));
        else
            qry.SetParam(nome, Valor(model, c));
    }

private:
    // The key value converted to the key column's type; a text that is no number for an
    // integer key is a conversion error.
    static QVariant KeyValue(const TKVColuna<M>& k, const QVariant& key)
    {
        if (k.Texto)
            return key.toString();
        if (k.Inteiro) {
            bool ok = false;
            const int v = key.toInt(&ok);
            if (!ok)
                throw EKVConvertError(QStringLiteral("'%1' não é um valor inteiro válido.").arg(key.toString()));
            return v;
        }
        return key;
    }

    static void Execute(TKVQuery& qry)
    {
        try {
            qry.ExecSQL();
        } catch (const EKVException& e) {
            throw EKVDatabaseError(QStringLiteral("Falha ao executar método.\r\n") + e.message() + QStringLiteral("\r\n")
                                   + qry.Text());
        }
    }
};

// The base data-access class of a table: the generic operations, nothing else (no check, no
// transaction, no catching).
template <class M>
class TKVBaseDAL
{
public:
    virtual ~TKVBaseDAL() = default;

    virtual bool Insert(const M& model) { return KVEntityGenerico<M>::Insert(model); }
    virtual bool Update(const M& model) { return KVEntityGenerico<M>::Update(model); }
    virtual bool InsertOrUpdate(const M& model) { return KVEntityGenerico<M>::InsertOrUpdate(model); }
    virtual bool Delete(const QVariant& key) { return KVEntityGenerico<M>::Delete(key); }
    virtual bool DeleteAll() { return KVEntityGenerico<M>::DeleteAll(); }
    virtual bool IsEmpty() { return KVEntityGenerico<M>::IsEmpty(); }
    virtual int RecordCount() { return KVEntityGenerico<M>::RecordCount(); }
    virtual bool Exists(const QVariant& key) { return KVEntityGenerico<M>::Exists(key); }
    // By the model's own key value.
    bool Find(M& model) { return KVEntityGenerico<M>::Find(model); }
    // By the given key; fills the model from the row found.
    bool Find(M& model, const QVariant& key) { return KVEntityGenerico<M>::Find(model, key); }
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
