#pragma once
// The report port on the desktop. A report template is an HTML file found in the report
// folders by its name (any extension, or the name it is listed by); its ${VARIAVEL}
// placeholders are filled with the report's variables and its ${#LISTA}...${/LISTA}
// sections repeated per row of the named lists (PreencherRelatorio) (names compared without regard to case; values escaped, so a
// value can never change the document's markup; a placeholder without a variable is
// left empty). The filled document opens in a preview window that prints it or saves
// it as PDF; with the print option it goes to the printer dialog at once.
#include "Relatorios.h"

#include <QPointer>
#include <QWidget>

class QPrinter;
class QTextBrowser;
class QTextDocument;

class TnFrmPreviaRelatorio : public QWidget {
    Q_OBJECT
public:
    TnFrmPreviaRelatorio(const QString& modelo, const QString& html, QWidget* parent = nullptr);
    QString Modelo() const { return modelo_; }
    QTextDocument* Documento() const;
    QString Texto() const;  // the document as plain text
    // Writes the document as PDF (A4); false when the file cannot be written.
    bool SalvarPdf(const QString& arquivo);
    // Prints on a printer already set up.
    void Imprimir(QPrinter& impressora);

public slots:
    void ImprimirComDialogo();
    void SalvarPdfComDialogo();

private:
    QString modelo_;
    QTextBrowser* visor_;
};

class TnRelatoriosQt : public INRelatorios {
public:
    // Raises "Relatório <nome> não encontrado nas pastas de relatórios." when no file has that name.
    void Iniciar(const QString& modelo, const TnListaVariaveis& variaveis, const TnOpcoesRelatorio& opcoes) override;
    // With the row lists of the template's repeating sections (PreencherRelatorio).
    void Iniciar(const QString& modelo, const TnListaVariaveis& variaveis, const TnBlocosRelatorio& blocos,
                 const TnOpcoesRelatorio& opcoes) override;
    // The template's text with its sections repeated and its placeholders filled.
    static QString Preencher(const QString& modelo, const TnListaVariaveis& variaveis, const TnBlocosRelatorio& blocos = {});
    // The preview shown last (null once closed).
    static TnFrmPreviaRelatorio* UltimaPrevia();
};

namespace kiv::ui {
void InstalarRelatoriosQt();
}
