/*
 * A table in memory with three rows is shown through TKVMemTableModel, and the cases check what a
 * view would get for each role. The fixture creates the fields, fills the rows and then describes
 * the columns, each tied to its field by name. Formats, masks, icons and value lists change only
 * the display; the raw value stays available through a role of its own. Ticks are written back to
 * the table, while changes made directly in the table are followed by Recarregar before the model
 * is read again.
 */
#include <gtest/gtest.h>

#include "KV.Data.Field.h"
#include "KV.Localizador.h"
#include "KV.MemTableModel.h"
#include "KV.ScreenImages.h"

#include <QFont>
#include <QSignalSpy>

namespace {

// A summary as the critique summary fills it, with a ticked column for the check tests.
struct TResumo
{
    // Fields and columns are added in the same order, so index 0 to 6 means the same thing in
    // linha, in the table and in the model. ErroID is 0 and Marcado is 6.
    TResumo()
    {
        tabela.AddField(QStringLiteral("ErroID"), QMetaType(QMetaType::QString), 5);
        tabela.AddField(QStringLiteral("Descricao"), QMetaType(QMetaType::QString), 255);
        tabela.AddField(QStringLiteral("Quantidade"), QMetaType(QMetaType::Int), 0);
        tabela.AddField(QStringLiteral("percentual"), QMetaType(QMetaType::Double), 0);
        tabela.AddField(QStringLiteral("TipoAlerta"), QMetaType(QMetaType::QString), 5);
        tabela.AddField(QStringLiteral("Tipo"), QMetaType(QMetaType::QString), 2);
        tabela.AddField(QStringLiteral("Marcado"), QMetaType(QMetaType::Bool), 0);
        linha("0101", "Nome é obrigatório\r\nNome: ", 3, 75, "Erro", "1");
        linha("0201", "Data inválida", 1, 25, "Aviso", "4");
        linha("", "Total", 0, 100, "", "");
        modelo.AdicionarColuna({QStringLiteral("ErroID"), QStringLiteral("Erro"), {}, QStringLiteral("##.##;0; "), {}, {}, {},
                                Qt::AlignRight | Qt::AlignVCenter, 0});
        modelo.AdicionarColuna({QStringLiteral("Descricao"), QStringLiteral("Descrição"), {}, {}, {}, {}, {}, {}, 0});
        // The last section of the format, a single blank, is used for zero: 3 is shown as "3", but
        // the 0 of the total row as " ".
        modelo.AdicionarColuna(
            {QStringLiteral("Quantidade"), QStringLiteral("Quantidade"), QStringLiteral("###,###,###0;0; "), {}, {}, {}, {}, {}, 0});
        modelo.AdicionarColuna({QStringLiteral("percentual"), QStringLiteral("%"), QStringLiteral("##0.00;0; "), {}, {}, {}, {}, {}, 0});
        TKVColunaMemTable alerta{QStringLiteral("TipoAlerta"), QString()};
        // Icons are looked up by the cell's value, so the empty value of the total row finds none.
        alerta.Icones = {{QStringLiteral("Erro"), KVScreenIcon(QStringLiteral("KV_TICKERROR16"), 16)},
                         {QStringLiteral("Aviso"), KVScreenIcon(QStringLiteral("KV_TICKWARNING16"), 16)}};
        modelo.AdicionarColuna(alerta);
        TKVColunaMemTable tipo{QStringLiteral("Tipo"), QStringLiteral("Procedimento")};
        // The stored code is replaced by its text for display: "1" becomes Inclusão and "4"
        // becomes Cancelamento.
        tipo.Itens = {{QStringLiteral("1"), QStringLiteral("Inclusão")}, {QStringLiteral("4"), QStringLiteral("Cancelamento")}};
        modelo.AdicionarColuna(tipo);
        modelo.AdicionarColuna({QStringLiteral("Marcado"), QString()});
        // Finds the field by name on each call, so the rule does not depend on the field's
        // position.
        modelo.SetLinhaNegrito([](const TKVMemTable& t, int r) {
            return t.Value(r, t.IndexOf(QStringLiteral("Descricao"))).toString() == QLatin1String("Total");
        });
    }
    // The arguments follow the order of the first six fields; the tick is not a parameter and
    // starts as false.
    void linha(const char* erro, const char* descricao, int qtd, double pct, const char* tipo, const char* kind)
    {
        const int r = tabela.Append();
        tabela.SetValue(r, 0, QString::fromUtf8(erro));
        tabela.SetValue(r, 1, QString::fromUtf8(descricao));
        tabela.SetValue(r, 2, qtd);
        tabela.SetValue(r, 3, pct);
        tabela.SetValue(r, 4, QString::fromUtf8(tipo));
        tabela.SetValue(r, 5, QString::fromUtf8(kind));
        tabela.SetValue(r, 6, false);
    }
    QString texto(int r, int c) const { return modelo.data(modelo.index(r, c)).toString(); }

    TKVMemTable tabela;
    // Declared after tabela because it is given its address; members are destroyed in reverse
    // order, so the model goes first.
    TKVMemTableModel modelo{&tabela};
};

} // namespace

TEST(MemTableModel, FormatsMasksPicturesAndTexts)
{
    TResumo r;
    ASSERT_EQ(r.modelo.rowCount(), 3);
    ASSERT_EQ(r.modelo.columnCount(), 7);
    EXPECT_EQ(r.texto(0, 0), QStringLiteral("01.01"));
    // An empty value stays empty: the mask does not leave its point behind.
    EXPECT_EQ(r.texto(2, 0), QString());
    // The stored \r\n reaches the view as a single \n.
    EXPECT_EQ(r.texto(0, 1), QStringLiteral("Nome é obrigatório\nNome: "));
    EXPECT_EQ(r.texto(0, 2), QStringLiteral("3"));
    EXPECT_EQ(r.texto(2, 2), QStringLiteral(" "));
    // The format is written with a point, but the text comes out with a decimal comma.
    EXPECT_EQ(r.texto(0, 3), QStringLiteral("75,00"));
    EXPECT_EQ(r.texto(2, 3), QStringLiteral("100,00"));
    // The picture column shows no text; its picture follows the value, the tooltip names it.
    EXPECT_EQ(r.texto(0, 4), QString());
    EXPECT_FALSE(r.modelo.data(r.modelo.index(0, 4), Qt::DecorationRole).value<QIcon>().isNull());
    EXPECT_TRUE(r.modelo.data(r.modelo.index(2, 4), Qt::DecorationRole).value<QIcon>().isNull());
    EXPECT_EQ(r.modelo.data(r.modelo.index(1, 4), Qt::ToolTipRole).toString(), QStringLiteral("Aviso"));
    EXPECT_EQ(r.texto(0, 5), QStringLiteral("Inclusão"));
    EXPECT_EQ(r.texto(1, 5), QStringLiteral("Cancelamento"));
    EXPECT_EQ(r.modelo.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Descrição"));
    EXPECT_EQ(r.modelo.headerData(1, Qt::Horizontal, KVRoles::NomeCampo).toString(), QStringLiteral("Descricao"));
    EXPECT_EQ(r.modelo.data(r.modelo.index(0, 2), KVRoles::ValorBruto).toInt(), 3);
    EXPECT_TRUE(r.modelo.data(r.modelo.index(0, 2), Qt::TextAlignmentRole).toInt() & Qt::AlignRight);
    // Set explicitly for this text column; the number column checked above got no alignment and is
    // still right-aligned.
    EXPECT_TRUE(r.modelo.data(r.modelo.index(0, 0), Qt::TextAlignmentRole).toInt() & Qt::AlignRight);
    EXPECT_TRUE(r.modelo.data(r.modelo.index(0, 1), Qt::TextAlignmentRole).toInt() & Qt::AlignLeft);
    EXPECT_FALSE(r.modelo.flags(r.modelo.index(0, 1)) & Qt::ItemIsEditable);
}

TEST(MemTableModel, BoldRowsByTheRule)
{
    TResumo r;
    // An invalid value leaves the choice of font to the view; only rows matched by the rule supply
    // one.
    EXPECT_FALSE(r.modelo.data(r.modelo.index(0, 1), Qt::FontRole).isValid());
    EXPECT_TRUE(r.modelo.data(r.modelo.index(2, 1), Qt::FontRole).value<QFont>().bold());
}

TEST(MemTableModel, CheckColumnWritesTheTick)
{
    TResumo r;
    const QModelIndex marca = r.modelo.index(1, 6);
    EXPECT_FALSE(r.modelo.flags(marca) & Qt::ItemIsUserCheckable);
    // Until a tick column is named, even the boolean column refuses the write.
    EXPECT_FALSE(r.modelo.setData(marca, Qt::Checked, Qt::CheckStateRole));
    // Written in lower case although the field is Marcado, so the name is matched without regard
    // to case.
    r.modelo.SetColunaMarcacao(QStringLiteral("marcado"));
    EXPECT_TRUE(r.modelo.flags(marca) & Qt::ItemIsUserCheckable);
    EXPECT_EQ(r.modelo.data(marca, Qt::CheckStateRole).toInt(), Qt::Unchecked);
    QSignalSpy marcou(&r.modelo, &TKVMemTableModel::MarcacaoAlterada);
    EXPECT_TRUE(r.modelo.setData(marca, Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(r.tabela.Value(1, 6).toBool());
    EXPECT_TRUE(r.modelo.Marcado(1));
    // One accepted tick gives exactly one signal.
    EXPECT_EQ(marcou.count(), 1);
    // Other columns stay read-only.
    EXPECT_FALSE(r.modelo.setData(r.modelo.index(1, 1), QStringLiteral("x"), Qt::EditRole));
    r.modelo.SetMarcado(1, false);
    EXPECT_FALSE(r.tabela.Value(1, 6).toBool());
}

TEST(MemTableModel, FollowsTheTableAfterItChanged)
{
    TResumo r;
    // Clearing removes the fields as well as the rows, which is why one is added again below.
    r.tabela.Clear();
    r.modelo.Recarregar();
    EXPECT_EQ(r.modelo.rowCount(), 0);
    // Columns found again by name once the table has them back.
    r.tabela.AddField(QStringLiteral("Descricao"), QMetaType(QMetaType::QString), 255);
    // Descricao is now field 0 but still column 1 of the model, so the text is found there only if
    // Recarregar looks the fields up again by name.
    r.tabela.SetValue(r.tabela.Append(), 0, QStringLiteral("nova"));
    r.modelo.Recarregar();
    EXPECT_EQ(r.texto(0, 1), QStringLiteral("nova"));
    // Column 0 remains although its field ErroID is gone, and it shows an empty text.
    EXPECT_EQ(r.texto(0, 0), QString());
    // A model without a table is allowed and has no rows.
    r.modelo.SetTabela(nullptr);
    EXPECT_EQ(r.modelo.rowCount(), 0);
}
