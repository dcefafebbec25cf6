/*
 * Checks the pick-a-row dialog: ShowBrowse runs the query of a TKVBrowse, blocks while the dialog
 * is open, and on confirmation copies the chosen row into the caller's table. It returns true only
 * with a row, so confirming an empty list counts the same as cancelling. Since the call blocks,
 * each test action is handed to WhenModal beforehand and acts on the dialog found by Visivel.
 */
#include "KV.FrmBrowse.h"

#include "KVScreenTestSupport.h"
#include "KVWorkingDatabaseTest.h"

#include <QAction>
#include <QApplication>
#include <QTableView>

namespace {

class FrmBrowseTest : public KVWorkingDatabaseTest
{
protected:
    static TKVFrmBrowse* Visivel()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* b = qobject_cast<TKVFrmBrowse*>(w); b && b->isVisible())
                return b;
        return nullptr;
    }
};

} // namespace

TEST_F(FrmBrowseTest, ThePickedRowComesBackAsAOneRowTable)
{
    Insert(QStringLiteral("Operadora"), {{"ID_OPERADORA", QStringLiteral("222222")}, {"ID_TRIMESTRE", kTrimestre},
                                         {"NOME", QStringLiteral("ALFA SAUDE")}});
    TKVBrowse browse;
    browse.Title = QStringLiteral("Operadoras");
    browse.Sql = QStringList{QStringLiteral("select id_operadora, nome from Operadora"), QStringLiteral("order by nome")};
    QString titulo;
    kvtest::WhenModal([&](QWidget*) {
        TKVFrmBrowse* form = Visivel();
        ASSERT_NE(form, nullptr);
        titulo = form->windowTitle();
        // Row 1 is the second by name: ALFA SAUDE comes first, then OPERADORA TESTE from the
        // fixture. Choosing it shows that the selection is returned, not simply the first row.
        form->Grade()->setCurrentIndex(form->Grade()->model()->index(1, 0));
        form->alConfirmar()->trigger();
    });
    TKVMemTable escolhido;
    ASSERT_TRUE(TKVFrmBrowse::ShowBrowse(browse, escolhido));
    EXPECT_EQ(titulo, QStringLiteral("Consulta - Operadoras"));
    ASSERT_EQ(escolhido.RowCount(), 1);
    EXPECT_EQ(escolhido.Value(0, escolhido.IndexOf(QStringLiteral("nome"))).toString(), QStringLiteral("OPERADORA TESTE"));
    kvtest::FlushDeletes();

    // An empty list gives no row; so does "Cancelar".
    browse.Sql = QStringList{QStringLiteral("select id_operadora, nome from Operadora where 1 = 0")};
    kvtest::WhenModal([](QWidget*) { Visivel()->alConfirmar()->trigger(); });
    TKVMemTable nada;
    EXPECT_FALSE(TKVFrmBrowse::ShowBrowse(browse, nada));
    EXPECT_EQ(nada.RowCount(), 0);
    // The closed dialog goes before the next one opens.
    kvtest::FlushDeletes();
    browse.Sql = QStringList{QStringLiteral("select id_operadora, nome from Operadora")};
    kvtest::WhenModal([](QWidget*) { Visivel()->alCancelar()->trigger(); });
    EXPECT_FALSE(TKVFrmBrowse::ShowBrowse(browse, nada));
    kvtest::FlushDeletes();
}
