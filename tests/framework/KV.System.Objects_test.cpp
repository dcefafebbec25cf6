/*
 * Tests copying, reading and listing object properties by name through class descriptions that
 * each type registers. TOrigem and TDestino share property names but differ in letter case and
 * field types, so CopyObject has to match names loosely and convert to the target's type. TDestino
 * also inherits a property from TBase. The last two tests pass a TDestino to TKVProperties, which
 * turns the properties into typed text entries and leaves out empty or ignored ones.
 */
#include <gtest/gtest.h>

#include "KVTestPrint.h"

#include "KV.Properties.h"
#include "KV.System.Date.h"
#include "KV.System.Exceptions.h"
#include "KV.System.Objects.h"

namespace {

enum class TTipo { tA, tB };

// Ativo and Valor are text here but bool and double in TDestino, and NOME differs from Nome in
// case alone.
class TOrigem : public TKVReflectable
{
public:
    QString Ativo;
    QString NOME;
    TDate Data = 0;
    int Codigo = 0;
    QString Valor;
    TTipo Tipo = TTipo::tB;
    KV_REFLECTABLE(TOrigem)
};

const TKVClassInfo& TOrigem::StaticClassInfo()
{
    // The static local is built on the first call and lives on, so the returned reference stays
    // valid and all objects share one description.
    static const TKVClassInfo info = TKVClassInfoBuilder<TOrigem>("TOrigem")
                                         .Field("Ativo", &TOrigem::Ativo)
                                         .Field("NOME", &TOrigem::NOME)
                                         .Field("Data", &TOrigem::Data, "TDate")
                                         .Field("Codigo", &TOrigem::Codigo)
                                         .Field("Valor", &TOrigem::Valor)
                                         .Custom({"Tipo", "TTipo",
                                                  [](const TKVReflectable& o) {
                                                      // The cast is valid only for a TOrigem, the type
                                                      // this description belongs to. The enum travels as
                                                      // an int, and the empty function after this one
                                                      // leaves the property without a setter.
                                                      return QVariant(int(static_cast<const TOrigem&>(o).Tipo));
                                                  },
                                                  {}})
                                         .Build();
    return info;
}

class TBase : public TKVReflectable
{
public:
    int Codigo = 0;
    KV_REFLECTABLE(TBase)
};

const TKVClassInfo& TBase::StaticClassInfo()
{
    static const TKVClassInfo info = TKVClassInfoBuilder<TBase>("TBase").Field("Codigo", &TBase::Codigo).Build();
    return info;
}

class TDestino : public TBase
{
public:
    bool Ativo = false;
    QString Nome;
    TDate Data = 0;
    double Valor = 0;
    // Not registered below, so access by name cannot reach it; the copy test checks that it stays
    // tA while the source holds tB.
    TTipo Tipo = TTipo::tA;

private:
    QString m_apelido;

public:
    // Computed from Codigo on each call, with no field behind it, hence its read-only
    // registration.
    QString CodigoTexto() const { return QString::number(Codigo); }
    const QString& Apelido() const { return m_apelido; }
    // Writing by name goes through this setter, so outer blanks are trimmed there as well.
    void SetApelido(const QString& value) { m_apelido = value.trimmed(); }
    KV_REFLECTABLE(TDestino)
};

const TKVClassInfo& TDestino::StaticClassInfo()
{
    // The base description is linked by pointer, which holds because it is a static object.
    // Inherited properties are listed after the class's own.
    static const TKVClassInfo info = TKVClassInfoBuilder<TDestino>("TDestino", &TBase::StaticClassInfo())
                                         .Field("Ativo", &TDestino::Ativo)
                                         .Field("Nome", &TDestino::Nome)
                                         .Field("Data", &TDestino::Data, "TDate")
                                         .Field("Valor", &TDestino::Valor)
                                         .ReadOnly("CodigoTexto", &TDestino::CodigoTexto)
                                         .Property("Apelido", &TDestino::Apelido, &TDestino::SetApelido)
                                         .Build();
    return info;
}

TEST(KVObject, CopyObjectConvertsByTargetType)
{
    TOrigem from;
    from.Ativo = "sim";
    from.NOME = "Maria";
    from.Data = 0;
    from.Codigo = 7;
    from.Valor = "12,5";
    TDestino to;
    // The target gets a date beforehand to show that an empty source date, 0, does not overwrite
    // it.
    to.Data = KVDate::FromQDate(QDate(2020, 1, 1));
    to.Tipo = TTipo::tA;
    KVObject::CopyObject(from, to);
    EXPECT_TRUE(to.Ativo);
    EXPECT_EQ(to.Nome, "Maria");
    EXPECT_DOUBLE_EQ(to.Data, KVDate::FromQDate(QDate(2020, 1, 1)));
    EXPECT_EQ(to.Codigo, 7);
    // The text "12,5" is read with a decimal comma.
    EXPECT_DOUBLE_EQ(to.Valor, 12.5);
    EXPECT_EQ(to.Tipo, TTipo::tA);

    from.Data = KVDate::FromQDate(QDate(2024, 1, 5));
    // The second copy shows the reverse cases: "N" clears a flag that was true, and a real date
    // replaces the old one.
    from.Ativo = "N";
    KVObject::CopyObject(from, to);
    EXPECT_FALSE(to.Ativo);
    EXPECT_DOUBLE_EQ(to.Data, from.Data);
}

TEST(KVObject, CopyObjectBackAsText)
{
    TDestino from;
    from.Ativo = true;
    from.Nome = "Ana";
    from.Data = KVDate::FromQDate(QDate(2024, 1, 5));
    from.Codigo = 3;
    from.Valor = 1.5;
    TOrigem to;
    KVObject::CopyObject(from, to);
    // A bool becomes "True" as text here, not the "S" that KVBoolean::ToString gives.
    EXPECT_EQ(to.Ativo, "True");
    EXPECT_EQ(to.NOME, "Ana");
    EXPECT_EQ(to.Valor, "1,5");
    EXPECT_EQ(to.Codigo, 3);
    EXPECT_DOUBLE_EQ(to.Data, from.Data);
}

TEST(KVObject, CopyObjectFailedConversionRaises)
{
    TOrigem from;
    from.Valor = "abc";
    TDestino to;
    EXPECT_THROW(KVObject::CopyObject(from, to), EKVConvertError);
}

TEST(KVObject, PropertyAccessByName)
{
    TDestino d;
    EXPECT_TRUE(d.SetPropertyValue(" nome ", QString("Zé")));
    EXPECT_EQ(d.Nome, "Zé");
    EXPECT_EQ(d.GetPropertyValue("CODIGO"), QVariant(0));
    // Writing to a read-only property is refused with false, and reading an unknown name gives an
    // invalid variant; neither throws.
    EXPECT_FALSE(d.SetPropertyValue("CodigoTexto", QString("1")));
    EXPECT_FALSE(d.GetPropertyValue("Nada").isValid());
    EXPECT_TRUE(d.SetPropertyValue("apelido", QString(" Zezinho ")));
    EXPECT_EQ(d.Apelido(), "Zezinho");
    QStringList names;
    for (const TKVPropertyInfo& p : d.ClassInfo().Properties())
        names << p.Name;
    EXPECT_EQ(names, QStringList({"Ativo", "Nome", "Data", "Valor", "CodigoTexto", "Apelido", "Codigo"}));
}

TEST(KVProperties, ListsPropertiesWithValues)
{
    // Blank text is left out of the list, but a zero integer is kept, so Nome vanishes and
    // "codigo=0" stays.
    TDestino d;
    d.Nome = "   ";
    d.Codigo = 0;
    d.Valor = 1.5;
    d.Data = KVDate::FromQDate(QDate(2024, 1, 5));
    TKVProperties props;
    // Ativo has to be ignored because listing a boolean raises, as UnknownTypeRaises shows.
    // Ignored names match without regard to case or outer blanks.
    props.AddPropertyIgnore(QStringList{"ativo", " CodigoTexto "});
    d.SetApelido("  ");
    props.GetProperties(d);
    QStringList got;
    for (const TKVProperty& p : props.Properties)
        got << p.Name + "=" + p.ValueString;
    EXPECT_EQ(got, QStringList({"data=05/01/2024", "valor=1,5", "codigo=0"}));
    EXPECT_EQ(props.Properties.at(0).PropertyType, TKVPropertyType::ptDate);
    EXPECT_EQ(props.Properties.at(1).PropertyType, TKVPropertyType::ptDecimal);
    EXPECT_EQ(props.Properties.at(2).PropertyType, TKVPropertyType::ptInteger);

    TKVProperties empty;
    empty.AddPropertyIgnore("Ativo");
    empty.AddPropertyIgnore("CodigoTexto");
    // With the date empty and both texts filled, nome, valor, codigo and apelido remain, which
    // makes four.
    d.Data = 0;
    d.Nome = "Nome";
    d.SetApelido("Zé");
    empty.GetProperties(d);
    ASSERT_EQ(empty.Properties.size(), 4);
    EXPECT_EQ(empty.Properties.at(0).Name, "nome");
}

TEST(KVProperties, UnknownTypeRaises)
{
    TDestino d;
    d.Codigo = 4;
    TKVProperties props;
    // Ativo is not ignored this time. It is first in the property order, so the exception comes
    // before anything has been listed.
    props.AddPropertyIgnore("CodigoTexto");
    try {
        props.GetProperties(d);
        ADD_FAILURE() << "no error";
    } catch (const EKVException& e) {
        EXPECT_EQ(e.message(), "Tipo de Propriedade não reconhecido: boolean");
    }
    EXPECT_TRUE(props.Properties.isEmpty());
}

} // namespace
