// O que os alvos do motor ZIP fazem com um arquivo aberto: lê o diretório e
// restaura cada arquivo no destino com a senha "senha", como o coordenador (a falha
// de um arquivo não encerra os demais; cancelar encerra tudo).
#pragma once

#include <vector>

#include "foundation/Erros.h"
#include "zip/ZipFile.h"

namespace fuzz {

inline void RestauraTudo(const WideString& arquivo, const WideString& destino, TInteracao& porta,
                         bool comPastas) {
    try {
        TZIPFile zip(arquivo, porta);
        zip.BeginExtracting();
        zip.SetSenha(u"senha");
        int64_t quantos = 0, tamanho = 0;
        const TListaZIPEntry& lista = zip.ZIPDirectory(quantos, tamanho, _OnlyFiles);
        std::vector<const TCentralDirectoryEntry*> ordem;
        for (const auto& e : lista) {
            ordem.push_back(e.pCentralDir);
        }
        zip.AnunciaOrdem(std::move(ordem));  // a leitura adiantada, como no coordenador
        for (const auto& e : lista) {
            try {
                zip.ExtractFile(e.NomeCompleto(), destino, true, e.pCentralDir);
            } catch (const EUserCancel&) {
                throw;
            } catch (const WideException&) {
            }
        }
        if (comPastas) {
            bool simParaTodos = true;
            zip.ExtractDirectories(destino, simParaTodos);
        }
        zip.EndExtracting();
    } catch (const WideException&) {
    }
}

}  // namespace fuzz
