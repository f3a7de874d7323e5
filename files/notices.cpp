/*
 * Turns what became of a data file into one translated sentence and hands it to the host. Callers
 * bring the kind and number with what they know of the outcome: a savedfile from closesaved, an
 * errno, or the point counts. Small helpers build the name, group the counts and put the errno
 * into words, and tell sends the result. tellunfinishedsave differs in that it first gives up the
 * open save, and so changes the state kept by the data file module.
 */
#include "files/notices.h"

#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/dos.h"
#include "platform/messages.h"

namespace {

// "mand.2", for any number (one beyond 999 has no file, but the text still names it).
std::string filename(const char* kind, int16_t number) {
  return std::string(kind) + "." + std::to_string(number);
}

// 90000 -> "90 000".
std::string grouped(int32_t n) {
  // Widened before the sign is dropped, because the lowest int32_t has no positive counterpart in
  // 32 bits. The grouping then counts digits alone.
  std::string digits = std::to_string(n < 0 ? -int64_t(n) : int64_t(n));
  // Works from the right, so an inserted space never shifts a position still to come: 1234567
  // becomes "1234 567", then "1 234 567".
  for (size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, " ");
  return n < 0 ? "-" + digits : digits;
}

// Why a file could not be written or read, in the user's words.
const char* reason(int error) {
  switch (error) {
    case ENOSPC:
      return dos::tr("disco cheio");
    case EDQUOT:
      return dos::tr("quota do disco esgotada");
    case EFBIG:
      return dos::tr("ficheiro demasiado grande");
    case EACCES:
    case EPERM:
      return dos::tr("sem permissão");
    case EROFS:
      return dos::tr("disco só de leitura");
    case EISDIR:
    // openforread sets EINVAL for whatever is not a regular file.
    case EINVAL:
      return dos::tr("o nome não é de um ficheiro comum");
    case ENOENT:
      // Reached for saves only, where a missing file is no obstacle and ENOENT points at the
      // folder; tellunreadable deals with ENOENT before asking for a reason.
      return dos::tr("a pasta não existe");
    case ENAMETOOLONG:
      return dos::tr("nome demasiado longo");
    default:
      return dos::tr("erro do disco");
  }
}

void tell(const std::string& text) { dos::notice(text.c_str()); }

// What became of the file that stood at the name of a save that did not complete.
const char* previous(bool lost) {
  return lost ? dos::tr("o anterior não pôde ser reposto") : dos::tr("o anterior foi mantido");
}

}  // namespace

void tellsave(const char* kind, int16_t number, const savedfile& s, int32_t points, int32_t whole) {
  const std::string name = filename(kind, number);
  // Tested first, since such a number has no file name and the error in `s` would not explain the
  // refusal. After it, `s.error` is read only when the save failed, and the point counts only when
  // it succeeded.
  if (number < 0 || number > kLastFileNumber)
    tell(dos::trf("%s não foi guardado: número de ficheiro fora de 0 a %d", name.c_str(),
                  int(kLastFileNumber)));
  else if (!s.saved)
    tell(s.replaced ? dos::trf("%s não foi guardado: %s (%s)", name.c_str(), reason(s.error),
                               previous(s.lost))
                    : dos::trf("%s não foi guardado: %s", name.c_str(), reason(s.error)));
  else if (points < whole && s.replaced)
    tell(dos::trf("%s interrompido: %s de %s pontos (o anterior foi substituído)", name.c_str(),
                  grouped(points).c_str(), grouped(whole).c_str()));
  else if (points < whole)
    tell(dos::trf("%s interrompido: %s de %s pontos", name.c_str(), grouped(points).c_str(),
                  grouped(whole).c_str()));
  else
    tell(dos::trf("%s guardado: %s pontos", name.c_str(), grouped(points).c_str()));
}

void tellunreadable(const char* kind, int16_t number, int error) {
  const std::string name = filename(kind, number);
  // A number without a name can have no file, so it is told as missing whatever `error` holds.
  if (error == ENOENT || number < 0 || number > kLastFileNumber)
    tell(dos::trf("%s não existe", name.c_str()));
  else
    tell(dos::trf("%s não pode ser lido: %s", name.c_str(), reason(error)));
}

void telldamaged(const char* kind, int16_t number) {
  tell(dos::trf("%s danificado", filename(kind, number).c_str()));
}

void tellshort(const char* kind, int16_t number, int32_t points, int32_t whole) {
  tell(dos::trf("%s incompleto: %s de %s pontos", filename(kind, number).c_str(),
                grouped(points).c_str(), grouped(whole).c_str()));
}

void tellunfinishedsave() {
  // This ends the save and forgets it, so a second call finds nothing open and stays silent.
  const unfinishedsave u = giveupunfinishedsave();
  if (!u.open) return;
  const std::string text = u.existed ? dos::trf("%s interrompido: %s", u.name, previous(u.lost))
                                     : dos::trf("%s interrompido: não foi guardado", u.name);
  tell(text);
  // The window that would show it is closing.
  std::fprintf(stderr, "fractais: %s\n", text.c_str());
}
