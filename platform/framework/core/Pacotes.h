#pragma once
// Module libraries: opened by name from the program's folder, their static registrars
// run on load; closing one unregisters its classes and removes its per-module entries.

#include <QString>
#include <QStringList>

class TnFrmMenu {
public:
    // "nKivPk.dll" (or "nKivPk") opens "libnKivPk.so" of the program's folder on this
    // platform. A missing file raises "Biblioteca <nome> não encontrada na pasta do
    // programa."; a file that does not load raises "Não foi possível carregar a
    // biblioteca <nome>: <motivo>.". Opening an open library does nothing.
    static void AbrirPacote(const QString& nome);
    static void FecharPacote(const QString& nome);
    static bool PacoteAberto(const QString& nome);
    static QStringList PacotesAbertos();
    // The file this platform uses for a library name.
    static QString NomeArquivoPacote(const QString& nome);
};
