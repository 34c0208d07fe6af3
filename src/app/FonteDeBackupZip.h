// TFonteDeBackupZip: as entradas escolhidas de um arquivo ZIP aberto, para o laço de
// restauração.
#pragma once

#include <utility>
#include <vector>

#include "app/FonteDeBackup.h"
#include "zip/ZipFile.h"

// Holds only references and owns nothing: the ZIP, the choices and the name belong to whoever
// creates the source, so passing a temporary would leave it dangling.
class TFonteDeBackupZip : public TFonteDeBackup {
  public:
    using TEscolhidas = std::vector<std::pair<WideString, const TZIPEntry*>>;

    // zip, escolhidas e o nome vivem mais que a fonte.
    TFonteDeBackupZip(TZIPFile& zip, const TEscolhidas& escolhidas, const WideString& arquivoZIP);

    size_t Quantidade() const override { return escolhidas.size(); }
    // Refers to the string inside the vector, so changing escolhidas during the loop could
    // invalidate it.
    const WideString& Nome(size_t i) const override { return escolhidas[i].first; }
    int64_t Tamanho(size_t i) const override;
    uint32_t Crc(size_t i) const override;
    WideString Origem() const override { return arquivoZIP; }
    // Ignores the destination name because the loop already shows it on the file line, which
    // UsaLinhaDoArquivo turns on.
    WideString MensagemDaEntrada(const WideString&) const override { return arquivoZIP; }
    bool UsaLinhaDoArquivo() const override { return true; }
    int64_t Restaura(size_t i, const TDestinoDaRestauracao& destino) override;
    const plataforma::PerdasDoBackup& PerdasDoUltimoArquivo() const override;
    // Whether folders are wanted at all is decided by the loop, from the destination options.
    bool TemFaseDasPastas() const override { return true; }
    int64_t CriaPastas(const TDestinoDaRestauracao& destino, bool& simParaTodos) override;

  private:
    TZIPFile& zip;
    const TEscolhidas& escolhidas;
    const WideString& arquivoZIP;
};
