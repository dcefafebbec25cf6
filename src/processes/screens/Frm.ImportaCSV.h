#pragma once

#include "KV.FrmWizard.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QVBoxLayout;
class TKVFrmPreview;

// What a CSV import wizard shows: its caption and the texts of its pages.
struct TTextosImportaCSV
{
    QString Caption;
    QString DescricaoInicial;
    QString TextoLink;
    int UrlLayout = 0;
    QString RotuloArquivo;
    QString Filtro;
    QString NomePaginaPreview;
    QString TituloPreview;
    QString DescricaoPreview;
    QString LayoutPreview;   // "Linha;..." the captions of the preview's columns
};

// The frame of the wizards that import one ";"-delimited file: the welcome page with the kind
// of file and the layout's link, the file page, the preview of its first ten lines ("&Próximo >"
// only while the layout fits) and the last page. The derived wizard checks the name (its own
// messages), adds its options and runs its import in Concluir.
class TfrmImportaCSV : public TKVfrmWizard
{
    Q_OBJECT
public:
    TfrmImportaCSV(const TTextosImportaCSV& textos, QWidget* parent);

    QString Arquivo() const;
    QRadioButton* rbCSV() const { return FrbCSV; }
    QLabel* lnkLayout() const { return FlnkLayout; }
    QLineEdit* edtNomeArquivo() const { return FedtNomeArquivo; }
    TKVFrmPreview* Preview() const { return FPreview; }
    // The client areas of the file page and of the last page, for the derived wizard's controls.
    QVBoxLayout* LayoutArquivo() const { return FLayoutArquivo; }
    QVBoxLayout* LayoutConcluir() const { return FLayoutConcluir; }
    int PaginaArquivo() const { return FpgArquivo; }
    int PaginaPreview() const { return FpgPreview; }

protected:
    // The name's checks of the file page, with their messages; true to go on.
    virtual bool ValidarArquivo() = 0;
    bool PodeAvancar(int pagina) override;
    void PaginaMostrada(int pagina) override;
    // After a run that did not succeed: the buttons back, "&Concluir" off until the user moves.
    void FicarNaPagina();

private:
    void Procurar();

    TTextosImportaCSV FTextos;
    int FpgArquivo = -1;
    int FpgPreview = -1;
    QRadioButton* FrbCSV = nullptr;
    QLabel* FlnkLayout = nullptr;
    QLineEdit* FedtNomeArquivo = nullptr;
    TKVFrmPreview* FPreview = nullptr;
    QVBoxLayout* FLayoutArquivo = nullptr;
    QVBoxLayout* FLayoutConcluir = nullptr;
};
