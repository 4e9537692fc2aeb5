// Writes the file that emptyStore() copies.

#include "schema/creation.h"

int main(int, char** argv) {
    const QString path = QFile::decodeName(argv[1]);
    QFile::remove(path);
    qnvex::Store store = qnvex::Store::create(path);
    qnvex::createDatabases(store);
}
