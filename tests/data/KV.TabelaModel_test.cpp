/*
 * Exercises the table model on three fixed rows, without a database. Column descriptors decide
 * what is shown and how, while the rows carry their own field structure; the two are matched by
 * field name, so a field may exist on one side only. The tests read cells and headers through the
 * Qt roles, search the loaded rows before handing over to an external locator, and feed further
 * rows through a callback that may also fail.
 */
#include "KV.TabelaModel.h"

#include <QApplication>
#include <QDate>
#include <QSignalSpy>
#include <QSqlField>
#include <QStyle>
#include <gtest/gtest.h>

namespace {

// Builds rows in the form the model loads. Values are matched to fields by position, so a list
// must follow the order ID, NOME, CPF, ADESAO, VALOR, SITUACAO; nothing here checks its length or
// types.
TKVLinhas Linhas(const QList<QList<QVariant>>& valores)
{
    TKVLinhas l;
    l.Estrutura.append(QSqlField(QStringLiteral("ID"), QMetaType(QMetaType::Int)));
    l.Estrutura.append(QSqlField(QStringLiteral("NOME"), QMetaType(QMetaType::QString)));
    l.Estrutura.append(QSqlField(QStringLiteral("CPF"), QMetaType(QMetaType::QString)));
    l.Estrutura.append(QSqlField(QStringLiteral("ADESAO"), QMetaType(QMetaType::QDate)));
    l.Estrutura.append(QSqlField(QStringLiteral("VALOR"), QMetaType(QMetaType::Double)));
    l.Estrutura.append(QSqlField(QStringLiteral("SITUACAO"), QMetaType(QMetaType::QString)));
    for (const auto& v : valores)
        l.Valores.push_back(v);
    return l;
}

// Stands in for a search of the whole list. It records each request as "field=text" and answers 7,
// a row the three loaded ones cannot give, so an answer of 7 can only have come from here.
class TFixo : public IKVLocalizador
{
public:
    int Localizar(const QString& campo, const QString& texto, const TKVOpcoesLocalizar&) override
    {
        pedidos << campo + QLatin1Char('=') + texto;
        return 7;
    }
    QStringList pedidos;
};

class TabelaModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TKVFieldList campos;
        TKVField nome(QStringLiteral("NOME"), TKVFieldType::ftString, 70, 0);
        // The bar marks a line break in the header: the label is shown as "Nome do", then
        // "Beneficiário" below it.
        nome.ColumnLabel = QStringLiteral("Nome do|Beneficiário");
        campos.AddField(nome);
        TKVField cpf(QStringLiteral("CPF"), TKVFieldType::ftString, 11, 0);
        // The rows hold bare digits; the punctuation is added only for display, and the raw value
        // role still returns 12345678909.
        cpf.Mask = QStringLiteral("###.###.###-##;0; ");
        campos.AddField(cpf);
        campos.AddField(TKVField(QStringLiteral("ADESAO"), TKVFieldType::ftDate, 0, 0));
        TKVField valor(QStringLiteral("VALOR"), TKVFieldType::ftDecimal, 0, 2);
        // Without a mask the two decimals of the descriptor shape the text, so 1234.5 shows as
        // "1.234,50".
        valor.Mask.clear();
        campos.AddField(valor);
        campos.AddField(TKVField(QStringLiteral("SITUACAO"), TKVFieldType::ftString, 1, 0));
        // The rows have no such field, which makes this column the case of a descriptor without
        // data.
        campos.AddField(TKVField(QStringLiteral("AUSENTE"), TKVFieldType::ftString, 1, 0));
        model.DefinirColunas(campos);
        // Pictures are chosen by the cell's value, and the field name is given in another case
        // than the column's. Only "1" has an entry, so row 1, with "3", gets no icon. The standard
        // icon needs a running QApplication.
        model.DefinirImagens(QStringLiteral("situacao"),
                             {{QStringLiteral("1"), {QApplication::style()->standardIcon(QStyle::SP_DialogApplyButton),
                                                     QStringLiteral("Ativo")}}});
        model.Carregar(Linhas({{1, QStringLiteral("maria da silva"), QStringLiteral("12345678909"), QDate(2023, 6, 5), 1234.5,
                                QStringLiteral("1")},
                               {2, QVariant(), QString(), QVariant(QMetaType(QMetaType::QDate)), QVariant(), QStringLiteral("3")},
                               {3, QStringLiteral("MARIA"), QStringLiteral("123"), QDate(2020, 1, 31), -0.5, QStringLiteral("1")}}));
    }

    QString Texto(int row, int col) const { return model.data(model.index(row, col)).toString(); }

    TKVTabelaModel model;
};

} // namespace

TEST_F(TabelaModelTest, CellsAreShownThroughTheirDescriptors)
{
    ASSERT_EQ(model.rowCount(), 3);
    // Six descriptors give six columns: AUSENTE counts although it has no data, and ID does not
    // count although the rows carry it.
    ASSERT_EQ(model.columnCount(), 6);
    EXPECT_EQ(Texto(0, 0), QStringLiteral("maria da silva"));
    EXPECT_EQ(Texto(0, 1), QStringLiteral("123.456.789-09"));
    // A value shorter than the mask keeps the punctuation, with blanks in the eight unfilled
    // places.
    EXPECT_EQ(Texto(2, 1), QStringLiteral("123.   .   -  "));
    EXPECT_EQ(Texto(0, 2), QStringLiteral("05/06/2023"));
    EXPECT_EQ(Texto(0, 3), QStringLiteral("1.234,50"));
    EXPECT_EQ(Texto(2, 3), QStringLiteral("-0,50"));
    // NULLs and empty values are blank.
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(Texto(1, c), QString()) << c;
    // A column the rows lack is blank too.
    EXPECT_EQ(Texto(0, 5), QString());
    // The image column shows a picture and its caption, no text.
    EXPECT_EQ(Texto(0, 4), QString());
    EXPECT_FALSE(model.data(model.index(0, 4), Qt::DecorationRole).value<QIcon>().isNull());
    EXPECT_EQ(model.data(model.index(0, 4), Qt::ToolTipRole).toString(), QStringLiteral("Ativo"));
    EXPECT_TRUE(model.data(model.index(1, 4), Qt::DecorationRole).value<QIcon>().isNull());
    EXPECT_EQ(model.data(model.index(0, 4), Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
    EXPECT_EQ(model.data(model.index(0, 1), KVRoles::ValorBruto).toString(), QStringLiteral("12345678909"));
}

TEST_F(TabelaModelTest, HeadersRecordsAndKeys)
{
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Nome do\nBeneficiário"));
    // The alignment is a set of flags, so one bit is tested instead of comparing the whole value.
    EXPECT_TRUE(model.headerData(0, Qt::Horizontal, Qt::TextAlignmentRole).toInt() & Qt::AlignHCenter);
    EXPECT_TRUE(model.headerData(1, Qt::Horizontal, Qt::TextAlignmentRole).toInt() & Qt::AlignLeft);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal, KVRoles::NomeCampo).toString(), QStringLiteral("CPF"));
    // Every field of a row stays readable, shown or not.
    const QSqlRecord r = model.Record(2);
    EXPECT_EQ(r.value(QStringLiteral("ID")).toInt(), 3);
    EXPECT_EQ(model.Valor(0, QStringLiteral("id")).toInt(), 1);
    // The lookup gives a row index, not the key: ID 3 is in the third row, index 2. An absent key
    // gives -1.
    EXPECT_EQ(model.IndexOf(QStringLiteral("ID"), 3), 2);
    EXPECT_EQ(model.IndexOf(QStringLiteral("ID"), 9), -1);
    EXPECT_EQ(model.Coluna(QStringLiteral("cpf")), 1);
    // ID can be read from a row, but as it is not a shown column it has no column index.
    EXPECT_EQ(model.Coluna(QStringLiteral("ID")), -1);
}

TEST_F(TabelaModelTest, LocateInTheRowsThenInTheWholeList)
{
    // The flags are match case, then match the whole text. "MARIA" as a whole skips row 0, "maria
    // da silva", and finds row 2; "MAR" with case matters does the same, while "Maria" with case
    // fits no row. A date is searched by its displayed form, and an empty text finds nothing.
    const struct
    {
        const char* campo;
        const char* texto;
        bool diferenciar, inteiro;
        int row;
    } cases[] = {
        {"NOME", "mar", false, false, 0},   {"NOME", "MARIA", false, true, 2},  {"NOME", "MAR", true, false, 2},
        {"NOME", "Maria", true, false, -1}, {"CPF", "123", false, false, 0},    {"ADESAO", "31/01/2020", false, false, 2},
        {"NOME", "", false, false, -1},     {"ID", "1", false, false, -1},   // not a column of the list
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.campo) + "=" + c.texto);
        EXPECT_EQ(model.Localizar(QString::fromLatin1(c.campo), QString::fromLatin1(c.texto),
                                  TKVOpcoesLocalizar{c.diferenciar, c.inteiro}),
                  c.row);
    }
    TFixo todaALista;
    model.SetLocalizadorExterno(&todaALista);
    // "mar" is answered from the loaded rows, so the external locator is not asked. "zé" is not
    // among them and goes out, and its answer comes back unchanged. A field that is not a column
    // is refused before either search, which is why just one request is recorded.
    EXPECT_EQ(model.Localizar(QStringLiteral("NOME"), QStringLiteral("mar"), {}), 0);
    EXPECT_EQ(model.Localizar(QStringLiteral("NOME"), QStringLiteral("zé"), {}), 7);
    EXPECT_EQ(model.Localizar(QStringLiteral("ID"), QStringLiteral("1"), {}), -1);
    EXPECT_EQ(todaALista.pedidos, QStringList{QStringLiteral("NOME=zé")});
    // The model belongs to the fixture and outlives the local locator, so the pointer is taken
    // back before the locator goes out of scope.
    model.SetLocalizadorExterno(nullptr);
}

TEST_F(TabelaModelTest, MoreRowsOnDemandAndAFailureIsASignal)
{
    int chamadas = 0;
    // The callback appends the rows itself and returns whether more remain; the final argument
    // says there is something to fetch at the start. The first call returns true (1 < 2) and the
    // second false, which ends the fetching with 3 + 2 = 5 rows.
    model.SetBuscarMais(
        [&] {
            ++chamadas;
            model.Acrescentar(Linhas({{4, QStringLiteral("ZE"), QString(), QVariant(), QVariant(), QStringLiteral("1")}}));
            return chamadas < 2;
        },
        true);
    EXPECT_TRUE(model.canFetchMore(QModelIndex()));
    model.fetchMore(QModelIndex());
    model.fetchMore(QModelIndex());
    EXPECT_FALSE(model.canFetchMore(QModelIndex()));
    EXPECT_EQ(model.rowCount(), 5);
    QSignalSpy erro(&model, &TKVTabelaModel::ErroLeitura);
    // The return type is spelled out because a body that only throws would be deduced as void.
    // This also replaces the callback that holds a reference to the local counter.
    model.SetBuscarMais([]() -> bool { throw std::runtime_error("sem conexão"); }, true);
    model.fetchMore(QModelIndex());
    // Must be an ASSERT, since reading the first entry of an empty spy would be invalid.
    ASSERT_EQ(erro.count(), 1);
    EXPECT_EQ(erro.first().first().toString(), QStringLiteral("sem conexão"));
    // After a failure the model stops offering more rows, so a view does not keep repeating the
    // failed read.
    EXPECT_FALSE(model.canFetchMore(QModelIndex()));
}
