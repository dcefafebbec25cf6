#pragma once

#include <QStringList>

// The fixed list of visual themes the user may choose: one line per theme, the Portuguese
// name shown to the user, ";" and the skin name stored in the options (Opcao.Tema). Names are
// compared trimmed and ignoring case.
class TKVTema
{
public:
    TKVTema();

    // The list itself, "Nome;Skin" per line.
    const QStringList& GetSLTema() const { return FslTema; }
    // Skin name of the theme with that Portuguese name; empty when none.
    QString GetNome(const QString& DescricaoTema) const;
    // Portuguese name of the theme with that skin name; empty when none.
    QString GetDescricao(const QString& NomeTema) const;
    // Index of the theme with that skin name; -1 when none.
    int GetItemIndex(const QString& NomeTema) const;
    // Appends every line, unchanged and in order (sl is not cleared first).
    void GetLista(QStringList& sl) const;

private:
    QStringList FslTema;
};
