// Prints the user tables of a Jet file as mdb-reader lists them, one name a line.
// Usage: node list_tables.mjs FILE [PASSWORD]
import { readFileSync } from "node:fs";
import MDBReader from "mdb-reader";

const [file, password] = process.argv.slice(2);
const reader = new MDBReader(readFileSync(file), password ? { password } : {});
process.stdout.write(reader.getTableNames().map((name) => name + "\n").join(""));
