#pragma once

#include "KV.FrmForm.h"
#include "KV.Pesquisa.h"

#include <QSqlRecord>
#include <QStringList>
#include <memory>
#include <optional>

class QAction;
class QLabel;
class QTableView;
class QToolBar;
class TKVListaContinua;
class TKVTabelaModel;

// "Pesquisar - ...": the look-up window over a query. The user locates (typing in the grid
// opens "Localizar" with the key typed), filters and picks a row. A small list is read whole;
// a large one a part at a time as the grid scrolls, and its locate and filter run in the
// database. Enter, a double click or "Selecionar" picks; Esc or "Fechar" gives up.
class TfrmPesquisa : public TKVfrmForm
{
    Q_OBJECT
public:
    explicit TfrmPesquisa(TKVPesquisa pesquisa, QWidget* parent = nullptr);
    ~TfrmPesquisa() override;

    // Reads the list (with the current filter); throws EKVDatabaseError.
    void Carregar();
    // The window modally; the chosen row or nothing. A failure to read is shown.
    static std::optional<QSqlRecord> Executar(const TKVPesquisa& pesquisa);
    // Makes this window the look-up of the data module and of the layers below the screens.
    static void Registrar();

    // The current row, when there is one.
    std::optional<QSqlRecord> Selecionado() const;
    // The locate dialog over the grid, starting with ckey.
    void Dialogo_Localizar(const QString& ckey);
    // The filter dialog; on OK the list is read again under its conditions.
    void Filtrar();
    void AplicarFiltro(const TKVCondicoes& condicoes);

    QString DefaultSearchField;

    QTableView* Grade() const { return FGrade; }
    TKVTabelaModel* Modelo() const { return FModelo; }
    QLabel* lblQuantidade() const { return FlblQuantidade; }
    QAction* alLocalizar() const { return FalLocalizar; }
    QAction* alFiltrar() const { return FalFiltrar; }
    QAction* alSelecionar() const { return FalSelecionar; }
    QAction* alCancelar() const { return FalCancelar; }
    int Total() const { return FTotal; }

protected:
    bool FormKeyDown(QKeyEvent* event) override;

private:
    void Mostrar();
    void AjustarLargura();
    void Selecionar();

    TKVPesquisa FPesquisa;
    TKVCondicoes FFiltro;
    QStringList FValoresFiltro;
    bool FFiltroTodas = true;
    int FTotal = 0;
    QToolBar* FBarra;
    QTableView* FGrade;
    TKVTabelaModel* FModelo;
    std::unique_ptr<TKVListaContinua> FLista;
    QLabel* FlblQuantidade;
    QAction* FalLocalizar;
    QAction* FalFiltrar;
    QAction* FalSelecionar;
    QAction* FalCancelar;
};
