// Started by the startup-cache tests: appends what it was given and whether
// the VM shares class data to the file named by -Dout, then ends the way its
// first argument says ("exit=3": System.exit(3)).
package cachetest;

import java.io.FileOutputStream;
import java.io.IOException;

public class CacheApp {
    public static void main(String[] args) throws Exception {
        append("main", args);
        if (args.length > 0 && args[0].startsWith("exit=")) System.exit(Integer.parseInt(args[0].substring(5)));
    }

    public static void secondaryMain(String[] args) throws Exception {
        append("secondary", args);
    }

    private static synchronized void append(String kind, String[] args) throws IOException {
        StringBuilder line = new StringBuilder(kind);
        for (String arg : args) line.append(' ').append(arg);
        line.append(" | ").append(System.getProperty("java.vm.info")).append('\n');
        FileOutputStream out = new FileOutputStream(System.getProperty("out"), true);
        try {
            out.write(line.toString().getBytes("UTF-8"));
        } finally {
            out.close();
        }
    }
}
