#pragma once
// Fixed-width file generator: records made of columns by position and width,
// each record written once or while its has-more callback answers yes, with
// nested records written after each line of their parent.
#include <QString>
#include <functional>
#include <memory>
#include <vector>
#include <cstdint>

namespace kiv::banco {

// Text alignment inside a column (the usual left / right / centre values).
enum TAlinhamento { taLeftJustify = 0, taRightJustify = 1, taCenter = 2 };

class TColuna {
public:
    TColuna& SetWidth(int largura) {
        m_largura = largura;
        return *this;
    }
    TColuna& SetAlignment(int alinhamento) {
        m_alinhamento = alinhamento;
        return *this;
    }
    // A column declared with a blank fill is alphanumeric; the default
    // (width alone) is numeric: zero-filled and right-aligned.
    TColuna& SetFill(QChar c) {
        m_preenchimento = c;
        return *this;
    }
    TColuna& SetName(const QString& nome) {
        m_nome = nome;
        return *this;
    }
    void SetValue(const QString& valor) {
        m_valor = valor;
        m_definido = true;
    }
    void SetValue(std::int64_t valor) {
        m_valor = QString::number(valor);
        m_definido = true;
    }
    void SetValue(int valor) { SetValue(static_cast<std::int64_t>(valor)); }
    void Clear() {
        m_valor.clear();
        m_definido = false;
    }

    int Width() const { return m_largura; }
    int Alignment() const { return m_alinhamento; }
    QChar Fill() const { return m_preenchimento; }
    bool Numeric() const { return m_preenchimento == QLatin1Char('0'); }
    const QString& Name() const { return m_nome; }
    // The column's text at its width. A numeric value that does not fit, or
    // that is not made of digits, raises EBancario (the data would be
    // corrupted); an alphanumeric one is cut on the right.
    QString Render(const QString& registro, int indice) const;

private:
    QString m_nome;
    int m_largura = 0;
    int m_alinhamento = taRightJustify;
    QChar m_preenchimento = QLatin1Char('0');
    QString m_valor;
    bool m_definido = false;
};

class TColunas {
public:
    TColuna* GetItem(int i) const { return m_itens.at(static_cast<size_t>(i)).get(); }
    int Count() const { return static_cast<int>(m_itens.size()); }
    TColuna* Add();

private:
    std::vector<std::unique_ptr<TColuna>> m_itens;
};

class TRecord;

class TRecords {
public:
    TRecord* CreateRecord();
    TRecord* GetItem(int i) const { return m_itens.at(static_cast<size_t>(i)).get(); }
    int Count() const { return static_cast<int>(m_itens.size()); }

private:
    std::vector<std::unique_ptr<TRecord>> m_itens;
};

class TRecord {
public:
    TRecord();
    ~TRecord();
    void SetName(const QString& nome) { m_nome = nome; }
    const QString& Name() const { return m_nome; }
    TColuna* CreateField();
    TColunas* GetFields() { return &m_colunas; }
    TRecords* GetRecords() { return m_filhos.get(); }
    // Sets the columns' values for the next line.
    std::function<void(TRecord&)> OnValue;
    // Answers whether another line of this record follows (none set: one line).
    std::function<bool(TRecord&)> OnHasMore;
    int Width() const;

private:
    QString m_nome;
    TColunas m_colunas;
    std::unique_ptr<TRecords> m_filhos;
};

class TFilerFile {
public:
    TRecords* GetRecords() { return &m_registros; }
    TRecord* CreateRecord() { return m_registros.CreateRecord(); }
    TRecord* GetItem(int i) const { return m_registros.GetItem(i); }
    // Writes the file (CRLF line ends, ISO-8859-1); raises EBancario when
    // a value does not fit or the file cannot be written. Nothing is left
    // behind on failure.
    void Execute();
    // The lines without writing them.
    QStringList Lines();

    QString Path;
    QString FileName;
    bool Option = false;

private:
    void escrever(TRecord& r, QStringList& saida);
    TRecords m_registros;
};

class TGeneratorFile {
public:
    TFilerFile* GetFiler() { return &m_filer; }
    TRecords* GetRecords() { return m_filer.GetRecords(); }
    void SetPath(const QString& p) { m_filer.Path = p; }
    void SetFileName(const QString& n) { m_filer.FileName = n; }
    void SetOption(bool o) { m_filer.Option = o; }
    void Execute() { m_filer.Execute(); }

private:
    TFilerFile m_filer;
};

}  // namespace kiv::banco
