/*
 * Tests the read-only matrix of field restrictions, which is loaded the first time its window is
 * shown and grouped under five bands. One test follows a single form from before its first showing
 * to a second one, then checks the columns, the bands over them and the shading.
 */
#include "Frm.TabelaRestricaoCampos.h"

#include "KV.BandedHeader.h"
#include "KV.MemTableModel.h"
#include "KV.UI.h"
#include "KVScreenTestSupport.h"
#include "KVWorkingDatabaseTest.h"

#include <QTableView>

namespace {
class TabelaRestricaoCamposTest : public KVWorkingDatabaseTest
{
};
} // namespace

TEST_F(TabelaRestricaoCamposTest, ShowsTheMatrixUnderItsBandsOnce)
{
    auto* form = new TFrmTabelaRestricaoCampos;
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Tabela de Restrição"));
    EXPECT_EQ(form->Modelo()->rowCount(), 0);
    form->show();
    const int linhas = form->Modelo()->rowCount();
    // A lower bound rather than an exact count, so the catalogue may grow without breaking the
    // test.
    EXPECT_GT(linhas, 30);
    EXPECT_TRUE(form->cxGrid()->isEnabled());
    EXPECT_EQ(form->cxGrid()->currentIndex().row(), 0);
    // A second showing (the main window restored) does not read the catalogue again.
    form->hide();
    form->show();
    EXPECT_EQ(form->Modelo()->rowCount(), linhas);

    TKVMemTableModel* m = form->Modelo();
    // Two leading columns plus five bands of three columns each: 2 + 5 * 3 = 17.
    ASSERT_EQ(m->columnCount(), 17);
    EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Descrição "));
    EXPECT_EQ(m->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Titular"));
    EXPECT_EQ(m->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Dep. Maior 18 anos"));
    EXPECT_EQ(m->headerData(4, Qt::Horizontal).toString(), QStringLiteral("Dep. Menor 18 anos"));
    QStringList bandas;
    for (const auto& b : form->Cabecalho()->Bandas())
        bandas << b.Titulo;
    EXPECT_EQ(bandas, (QStringList{"Inclusão", "Retificação", "Mudança Contratual", "Cancelamento", "Reativação"}));
    // The description column lies under no band, so the lookup gives null. Column 8 is the first
    // of the third band: 2 + 3 * 2.
    EXPECT_EQ(form->Cabecalho()->BandaDe(1), nullptr);
    EXPECT_EQ(form->Cabecalho()->BandaDe(8)->Titulo, QStringLiteral("Mudança Contratual"));
    EXPECT_EQ(form->Cabecalho()->height(), 2 * form->Cabecalho()->AlturaLinha());
    // Inclusion, contractual change and reactivation are grey; the others keep the grid's colour.
    const QList<bool> cinzas{true, false, true, false, true};
    for (int t = 0; t < 5; ++t) {
        SCOPED_TRACE(t);
        // Checks the first column of each band: 2, 5, 8, 11 and 14. An invalid variant means the
        // model sets no background and the view keeps its own.
        const QVariant fundo = m->data(m->index(0, 2 + 3 * t), Qt::BackgroundRole);
        EXPECT_EQ(fundo.isValid(), cinzas.at(t));
        if (cinzas.at(t)) {
            EXPECT_EQ(fundo.value<QColor>(), TKVColors::Total());
        }
    }
    EXPECT_FALSE(m->flags(m->index(0, 2)) & Qt::ItemIsEditable);
    delete form;
}
